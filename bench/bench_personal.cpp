// The staff's sign-in and the trail's cost, timed on a fresh file in a folder
// of its own (the programs' own settings, the write-ahead log on): one
// password hash and its check (target: a sign-in ≤ 0.5 s on a modest desk
// computer, measured here under `taskset -c 0,1`), a whole sign-in (the check
// and its row), and a renewal with its row of the trail against the same
// statements without it (target: ≤ the commit + 1 ms).
#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "conexion.h"
#include "contrasenas.h"
#include "copia_base.h"
#include "cuentas.h"
#include "db.h"
#include "fechas.h"
#include "propietario_conexiones.h"
#include "usuarios.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <iostream>

namespace {
const QString clave = QStringLiteral("Clave-De-Medida-5081");
const QString dni = QStringLiteral("30111222");

void BM_CifrarContrasena(benchmark::State& estado) {
    for (auto _ : estado) benchmark::DoNotOptimize(cifrar_contrasena(clave));
}
BENCHMARK(BM_CifrarContrasena)->Unit(benchmark::kMillisecond);

void BM_ComprobarContrasena(benchmark::State& estado) {
    const QString cifrada = cifrar_contrasena(clave);
    for (auto _ : estado) benchmark::DoNotOptimize(contrasena_coincide(clave, cifrada));
}
BENCHMARK(BM_ComprobarContrasena)->Unit(benchmark::kMillisecond);

void BM_IniciarSesion(benchmark::State& estado) {
    for (auto _ : estado) {
        if (!iniciar_sesion(QStringLiteral("ana"), clave).exito) estado.SkipWithError("no inició la sesión");
    }
}
BENCHMARK(BM_IniciarSesion)->Unit(benchmark::kMillisecond);

// The renewal's own statements in one transaction, with or without the trail's row.
void renovar_a_mano(const QString& fecha, bool con_auditoria) {
    Conexion conexion;
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    conexion
        .consulta(QStringLiteral("SELECT nombre, apellido, tipo_membresia, fecha_vencimiento FROM usuarios "
                                 "WHERE dni = ?"))
        .vincular(dni)
        .ejecutar();
    conexion.consulta(QStringLiteral("UPDATE usuarios SET fecha_vencimiento = ? WHERE dni = ?"))
        .vincular(fecha)
        .vincular(dni)
        .ejecutar();
    conexion
        .consulta(QStringLiteral("INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, "
                                 "detalle_membresia, fecha_pago) VALUES (?, ?, ?, ?, ?)"))
        .vincular(dni)
        .vincular(QStringLiteral("Ana Pérez"))
        .vincular(QStringLiteral("RENOVACION"))
        .vincular(tipo_mensual)
        .vincular(texto_fecha_hora(ahora()))
        .ejecutar();
    if (con_auditoria) {
        anotar_auditoria(conexion, accion_auditada::renovacion, dni,
                         QStringLiteral("vence: 2026-07-10 → %1").arg(fecha));
    }
    transaccion.confirmar();
}

void BM_RenovarSinAuditoria(benchmark::State& estado) {
    int i = 0;
    for (auto _ : estado) renovar_a_mano(texto_fecha(QDate(2027, 1, 1).addDays(i++ % 300)), false);
}
BENCHMARK(BM_RenovarSinAuditoria)->Unit(benchmark::kMicrosecond);

void BM_RenovarConAuditoria(benchmark::State& estado) {
    int i = 0;
    for (auto _ : estado) renovar_a_mano(texto_fecha(QDate(2027, 1, 1).addDays(i++ % 300)), true);
}
BENCHMARK(BM_RenovarConAuditoria)->Unit(benchmark::kMicrosecond);

// The store's own operation, as the renewal window calls it.
void BM_RenovarMembresia(benchmark::State& estado) {
    int i = 0;
    for (auto _ : estado) {
        if (!renovar_membresia(dni, texto_fecha(QDate(2027, 1, 1).addDays(i++ % 300))).exito)
            estado.SkipWithError("no renovó");
    }
}
BENCHMARK(BM_RenovarMembresia)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PropietarioDeConexiones conexiones;
    QTemporaryDir carpeta;
    fijar_ruta_base(carpeta.path());
    crear_tablas();
    const QString sin_registro = activar_registro_anticipado();
    if (!sin_registro.isEmpty()) std::cerr << "sin registro anticipado: " << sin_registro.toStdString() << '\n';
    if (!registrar_usuario(dni, QStringLiteral("Ana"), QStringLiteral("Pérez"), tipo_mensual, QString()).exito ||
        !crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave).exito) {
        std::cerr << "no se pudo preparar la base\n";
        return 1;
    }
    std::cout << "Argon2id: " << pasadas_de_contrasena << " pasadas sobre " << memoria_de_contrasena / (1024 * 1024)
              << " MiB; base en " << carpeta.path().toStdString() << '\n';
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
