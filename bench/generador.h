#pragma once
// Writes a gym's history into {carpeta}/gimnasio.db in ADMIN's full shape:
// members of the three types registered over the years, their entries, and
// their movements. The same parameters and seed give the same file.
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>

struct ParametrosGenerador {
    int socios = 20000;
    std::int64_t ingresos = 5000000;
    std::uint64_t semilla = 1;
    int anios = 10;                             // entries from `dia_referencia` minus this many years
    QDate dia_referencia = QDate(2026, 6, 12);  // "today" of the file: a Friday
    QTime hora_referencia = QTime(18, 0);       // entries of that day stop here
};

struct ResumenGenerado {
    int socios = 0;
    std::int64_t ingresos = 0;
    std::int64_t movimientos = 0;
    int vencimientos_dia_mes_anio = 0;  // expiry dates written "%d/%m/%Y"
};

// Creates the tables (the store's own full shape) in a folder that holds no
// database yet, and fills them in one transaction. Throws std::exception on failure.
// Points the store's base folder at `carpeta`.
ResumenGenerado generar_gimnasio(const QString& carpeta, const ParametrosGenerador& parametros);
