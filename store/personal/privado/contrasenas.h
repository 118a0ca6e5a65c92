#pragma once
// Staff passwords, kept only as a salted, slow hash made for passwords:
// Argon2id through libsodium (crypto_pwhash_str), whose text carries its own
// salt and cost, so that a hash made with an earlier cost still verifies. The
// clear password lives only in the caller's memory, for as long as it is
// typed and checked; it is never logged, shown or written.
#include <QByteArray>
#include <QString>

// The cost of a new hash: 3 passes over 64 MiB, chosen so that a sign-in
// (one verification) takes well under half a second on a modest desk computer
// (docs/rendimiento.md).
inline constexpr unsigned long long pasadas_de_contrasena = 3;
inline constexpr size_t memoria_de_contrasena = 64u * 1024u * 1024u;

// The hash of `contrasena` with a new random salt, as text ("$argon2id$...").
// Throws std::runtime_error when the library cannot work (out of memory).
QString cifrar_contrasena(const QString& contrasena);

// Whether `contrasena` is the one `cifrada` was made from. False for a text
// that is not such a hash.
bool contrasena_coincide(const QString& contrasena, const QString& cifrada);

// A hash of no password anybody has, made once: checked against when the
// account typed does not exist, so that an unknown account takes as long to
// refuse as a wrong password.
const QString& cifrado_de_relleno();

// The bytes of a clear password overwritten before they are let go.
void borrar_contrasena(QByteArray& bytes);
void borrar_contrasena(QString& texto);
