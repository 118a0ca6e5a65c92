/*
 * Hashes passwords with libsodium and checks them against a stored hash, wiping the UTF-8 copy it
 * makes of each one. Both paths first make sure that the library has started, and throw if it has
 * not.
 */
#include "contrasenas.h"

#include <sodium.h>

#include <stdexcept>

namespace {
void preparar_biblioteca() {
    // Runs once; sodium_init() gives 1 if already started, which is no failure, hence >= 0.
    static const bool lista = sodium_init() >= 0;
    if (!lista) throw std::runtime_error("no se pudo iniciar libsodium");
}
}  // namespace

QString cifrar_contrasena(const QString& contrasena) {
    preparar_biblioteca();
    QByteArray clara = contrasena.toUtf8();
    char cifrada[crypto_pwhash_STRBYTES];
    const int estado = crypto_pwhash_str(cifrada, clara.constData(), static_cast<unsigned long long>(clara.size()),
                                         pasadas_de_contrasena, memoria_de_contrasena);
    // Before the throw, so that the copy is wiped on failure too.
    borrar_contrasena(clara);
    if (estado != 0) throw std::runtime_error("no hay memoria para cifrar la contraseña");
    return QString::fromLatin1(cifrada);
}

bool contrasena_coincide(const QString& contrasena, const QString& cifrada) {
    preparar_biblioteca();
    const QByteArray texto = cifrada.toLatin1();
    // The hash has to fit in STRBYTES with its closing zero.
    if (texto.isEmpty() || texto.size() >= crypto_pwhash_STRBYTES) return false;
    QByteArray clara = contrasena.toUtf8();
    const bool coincide = crypto_pwhash_str_verify(texto.constData(), clara.constData(),
                                                   static_cast<unsigned long long>(clara.size())) == 0;
    borrar_contrasena(clara);
    return coincide;
}

const QString& cifrado_de_relleno() {
    // Made once from random bytes that are then wiped; later calls return the same hash.
    static const QString relleno = [] {
        preparar_biblioteca();
        char azar[32];
        randombytes_buf(azar, sizeof azar);
        QByteArray texto = QByteArray(azar, sizeof azar).toBase64();
        QString cifrada = cifrar_contrasena(QString::fromLatin1(texto));
        borrar_contrasena(texto);
        return cifrada;
    }();
    return relleno;
}

void borrar_contrasena(QByteArray& bytes) {
    if (!bytes.isEmpty()) sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

void borrar_contrasena(QString& texto) {
    // size() counts QChars of two bytes: 12 characters are 24 bytes.
    if (!texto.isEmpty()) sodium_memzero(texto.data(), static_cast<size_t>(texto.size()) * sizeof(QChar));
    texto.clear();
}
