#include "tablas_caja.h"

#include "creacion.h"

#include <QRegularExpression>

namespace {
// Each written once, in the engine's words (MotorDeDatos::en_sus_palabras).
// Money in whole centavos ({entero}); dates and moments as the texts the
// programs write. Sums of money are read as CAST(SUM(...) AS BIGINT): a
// server's SUM of integers is a NUMERIC, which its driver hands over as a
// floating-point number.
const char* const tablas[] = {
    R"(
CREATE TABLE IF NOT EXISTS precios (
    tipo_membresia {texto_c} NOT NULL,
    clases {entero} NOT NULL DEFAULT 0,
    monto {entero} NOT NULL,
    actualizado {momento},
    PRIMARY KEY (tipo_membresia, clases)
))",
    // `cargo` adds to what the member owes and `pago` is the money received
    // (`medio` says how; none when nothing was paid). A reverse entry
    // (`anula`) carries both with the opposite sign and the reason. `turno`:
    // the drawer's shift at the desk that charged, when one was open.
    R"(
CREATE TABLE IF NOT EXISTS cobros (
    id {clave},
    dni {texto_c},
    momento {momento},
    movimiento {entero},
    concepto TEXT,
    cargo {entero} NOT NULL DEFAULT 0,
    pago {entero} NOT NULL DEFAULT 0,
    medio TEXT,
    caja TEXT,
    turno {entero},
    anula {entero},
    motivo TEXT,
    personal TEXT
))",
    R"(
CREATE TABLE IF NOT EXISTS turnos_caja (
    id {clave},
    caja TEXT NOT NULL,
    abierto {momento},
    abierto_por TEXT,
    inicial {entero} NOT NULL DEFAULT 0,
    cerrado {momento},
    cerrado_por TEXT,
    contado {entero},
    esperado {entero}
))",
    R"(
CREATE TABLE IF NOT EXISTS retiros_caja (
    id {clave},
    turno {entero} NOT NULL,
    momento {momento},
    monto {entero} NOT NULL,
    motivo TEXT,
    personal TEXT
))",
    R"(
CREATE TABLE IF NOT EXISTS congelamientos (
    id {clave},
    dni {texto_c},
    desde {fecha},
    hasta {fecha},
    dias {entero},
    vencimiento_anterior {fecha},
    movimiento {entero},
    terminado {fecha},
    dias_devueltos {entero},
    movimiento_final {entero}
))",
};

// A member's charges in order (the balance's rows, the member's history); a
// movement's charge (the report's join); a day's charges (its totals by
// method); a shift's charges (the closing's sum); a charge reversed once at
// most; one open shift per drawer.
const char* const indices[] = {
    "CREATE INDEX IF NOT EXISTS idx_cobros_dni ON cobros (dni, id)",
    "CREATE INDEX IF NOT EXISTS idx_cobros_movimiento ON cobros (movimiento)",
    "CREATE INDEX IF NOT EXISTS idx_cobros_momento ON cobros (momento, medio, pago)",
    "CREATE INDEX IF NOT EXISTS idx_cobros_turno ON cobros (turno, medio, pago)",
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_cobros_anula ON cobros (anula)",
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_turnos_caja_abierto ON turnos_caja (caja) WHERE cerrado IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_turnos_caja_cerrado ON turnos_caja (cerrado)",
    "CREATE INDEX IF NOT EXISTS idx_retiros_caja_turno ON retiros_caja (turno)",
    "CREATE INDEX IF NOT EXISTS idx_congelamientos_dni ON congelamientos (dni, id)",
};
}  // namespace

QStringList sentencias_tablas_de_caja(const MotorDeDatos& motor) {
    QStringList sentencias;
    for (const char* tabla : tablas) sentencias.append(motor.en_sus_palabras(QString::fromUtf8(tabla)));
    return sentencias;
}

QStringList sentencias_indices_de_caja() {
    QStringList sentencias;
    for (const char* indice : indices) sentencias.append(QString::fromUtf8(indice));
    return sentencias;
}

// Each table and index asked for before it is made: a server role that may
// use the tables but not create in the schema (a desk's) starts on tables
// made already, where even CREATE ... IF NOT EXISTS would be refused.
void crear_tablas_de_caja(Conexion& conexion) {
    static const QRegularExpression nombre(QStringLiteral("IF NOT EXISTS (\\w+)"));
    for (const QString& sentencia : sentencias_tablas_de_caja(conexion.motor_de_datos()))
        crear_tabla_si_falta(conexion, nombre.match(sentencia).captured(1), sentencia);
    for (const QString& sentencia : sentencias_indices_de_caja())
        crear_indice_si_falta(conexion, nombre.match(sentencia).captured(1), sentencia);
}
