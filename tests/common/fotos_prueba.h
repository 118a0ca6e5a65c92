#pragma once
// A test's hands on the stored photos, wherever the engine keeps them: files
// in the photo folder with the SQLite file, rows of `fotos` on a server.
#include "base.h"
#include "conexion.h"
#include "fotos.h"
#include "fotos_con_conexion.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <optional>

namespace fotos_prueba {
// Whether the configured engine keeps the photos in its table `fotos`.
inline bool en_la_tabla() { return motor_configurado().lugar_de_fotos() == LugarDeFotos::tabla; }

// Stores `bytes` under `nombre` ("123.png"), replacing what was there.
inline void sembrar(const QString& nombre, const QByteArray& bytes) {
    if (en_la_tabla()) {
        Conexion conexion;
        conexion
            .consulta(QStringLiteral("INSERT INTO fotos (nombre, datos) VALUES (?, ?) "
                                     "ON CONFLICT (nombre) DO UPDATE SET datos = excluded.datos"))
            .vincular(nombre)
            .vincular(bytes)
            .ejecutar();
        return;
    }
    QVERIFY(QDir().mkpath(ruta_fotos()));
    QFile archivo(QDir(ruta_fotos()).filePath(nombre));
    QVERIFY(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(archivo.write(bytes), bytes.size());
}

// The bytes stored under `nombre`, or nothing.
inline std::optional<QByteArray> leer(const QString& nombre) {
    if (en_la_tabla()) {
        Conexion conexion;
        Consulta consulta = conexion.consulta(QStringLiteral("SELECT datos FROM fotos WHERE nombre = ?"));
        if (!consulta.vincular(nombre).ejecutar().siguiente()) return std::nullopt;
        return consulta.bytes(0);
    }
    QFile archivo(QDir(ruta_fotos()).filePath(nombre));
    if (!archivo.open(QIODevice::ReadOnly)) return std::nullopt;
    return archivo.readAll();
}

// Every name stored, sorted; hidden files (a copy under way) included.
inline QStringList nombres() {
    QStringList lista;
    if (en_la_tabla()) {
        Conexion conexion;
        Consulta consulta = conexion.lectura(QStringLiteral("SELECT nombre FROM fotos ORDER BY nombre"));
        while (consulta.siguiente()) lista << consulta.texto(0);
        return lista;
    }
    lista = QDir(ruta_fotos()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    return lista;
}

// Every byte value, NUL, quotes and backslashes included: what a photo is to the database.
inline QByteArray todos_los_bytes() {
    QByteArray bytes;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        for (int b = 0; b < 256; ++b) bytes.append(static_cast<char>(b));
    }
    return bytes + QByteArray("'\\x00';\"\\\\N\t\n");
}
}  // namespace fotos_prueba
