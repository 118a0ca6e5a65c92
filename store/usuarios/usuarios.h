#pragma once
// The staff's operations on members. Each borrows its thread's connection
// (conexion.h), writes in one transaction and returns a Resultado whose
// message the window shows as is.
#include "cobros.h"
#include "registros.h"
#include "usuarios_en_memoria.h"

#include <QList>
#include <QSet>
#include <QString>
#include <memory>

// Expiry for a member registered today: the same day next month, lowered to
// that month's last day; December runs into January. The type does not matter.
QString calcular_fecha_vencimiento(const QString& tipo_membresia);

// Member, "REGISTRO" movement and photo stand together or not at all.
// `ruta_foto` is the chosen photo, empty for none.
Resultado registrar_usuario(const QString& dni, const QString& nombre, const QString& apellido,
                            const QString& tipo_membresia, const QString& numero_emergencia,
                            const QString& ruta_foto = {});
// The class count the registration form writes after a successful registration.
Resultado fijar_clases_disponibles(const QString& dni, int clases);
Resultado renovar_membresia(const QString& dni, const QString& nueva_fecha_vencimiento);

// The registration form as the desk fills it: the member, a class pack's
// classes and the charge, all in one transaction with the "REGISTRO"
// movement, the photo and the audit trail's rows; or nothing at all.
struct Alta {
    QString dni;
    QString nombre;
    QString apellido;
    QString tipo_membresia;
    QString numero_emergencia;
    int clases = 0;  // "clases mensuales": the classes bought; 0 for the other types
    QString ruta_foto;
    Cobro cobro;
};
Resultado registrar_usuario(const Alta& alta);

// A renewal as the desk makes it: the new expiry, the plan from now on (a
// change of plan written as the "MEMBRESIA CAMBIADA" movement), a class
// pack's classes set anew, and the charge, with the "RENOVACION" movement,
// in one transaction.
struct Renovacion {
    QString dni;
    QString nueva_fecha_vencimiento;  // "%Y-%m-%d"; any other text is refused
    QString tipo_membresia;           // empty: the member's own
    std::optional<int> clases;        // a class pack's classes from now on (1 to 99)
    Cobro cobro;
};
Resultado renovar_membresia(const Renovacion& renovacion);

// The expiry a renewal proposes: one month after the later of `dia` and the
// current expiry (the day lowered to the month's last, as at registration).
// An unreadable current expiry counts from `dia`.
QDate proponer_vencimiento(const QDate& vencimiento_actual, const QDate& dia);

// What the renewal window shows of a member: the record (with the classes
// left) and the account (balance, freeze, the pack's classes). None when the
// DNI is not registered. Throws on a database failure.
struct FichaDeSocio {
    Usuario usuario;
    CuentaDelSocio cuenta;
};
std::optional<FichaDeSocio> obtener_ficha_de_socio(const QString& dni);
Resultado actualizar_usuario(const QString& dni, const QString& nuevo_nombre, const QString& nuevo_apellido,
                             const QString& nuevo_tipo_membresia, const QString& nuevo_numero_emergencia);
Resultado eliminar_usuario_desde_lista(const QString& dni);

// The diagnostic lines that a window's earlier reads wrote, and the version of
// the members they were last written for (the same picture writes nothing new).
struct LineasEscritas {
    QSet<QString> lineas;
    quint64 version = 0;
};

// Every member in ascending DNI text order with the last entry; empty on failure
// (with its diagnostic line). A member whose expiry does not read as "%Y-%m-%d"
// is kept with its stored text and writes "Error al obtener usuarios: ..."; a
// window that reads the list on every key release passes its own `ya_escritas`,
// so that each such line is written once, not again on every key.
QList<Usuario> obtener_usuarios(LineasEscritas* ya_escritas = nullptr);

// The members that match `texto` by the member search (busqueda.h), in the
// order of obtener_usuarios, from what the program holds in memory once it
// has looked for changes in the database: a key release reads only what
// changed since the last one.
struct UsuariosEncontrados {
    std::shared_ptr<const UsuariosEnMemoria> todos;  // every member (shared, not copied); null when unread
    QList<qsizetype> filas;                          // the matches: their positions in `todos`, in order
    qsizetype total = 0;                             // all members
    quint64 version = 0;                             // the same as long as no member changed (within this run)
    bool leidos = false;                             // false when the database could not be read (its line written)
    QString error;                                   // then, the engine's text of the failure
};
UsuariosEncontrados buscar_usuarios(const QString& texto, LineasEscritas* ya_escritas = nullptr);

// Entries logged today. 0 on the engine's operational failures; other failures
// (a file that is not a database, a damaged one) are thrown.
int obtener_ingresos_hoy();
// The same count, every failure thrown (ErrorBase's text): the panel says the
// count could not be read rather than show 0.
int contar_ingresos_de_hoy();
