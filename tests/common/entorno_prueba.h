#pragma once
// A fresh temporary base folder per test, a pinned clock, and direct SQL for
// seeding and checking rows.
#include "base.h"
#include "conexion.h"
#include "db.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <optional>

class EntornoPrueba {
public:
    // Pins the clock at `momento` (default 2026-06-10 10:00:00, a Wednesday).
    explicit EntornoPrueba(const QDateTime& momento = QDateTime(QDate(2026, 6, 10), QTime(10, 0))) {
        QVERIFY2(carpeta_.isValid(), "no temporary folder");
        fijar_ruta_base(carpeta_.path());
        fijar_reloj(momento);
    }
    ~EntornoPrueba() { liberar_reloj(); }
    EntornoPrueba(const EntornoPrueba&) = delete;
    EntornoPrueba& operator=(const EntornoPrueba&) = delete;

    QString carpeta() const { return carpeta_.path(); }
    QString fotos() const { return QDir(carpeta_.path()).filePath(QStringLiteral("fotos")); }

    // Runs SQL on a connection of its own.
    static void sql(const QString& texto) {
        SQLite::Database db = conectar_db();
        db.exec(texto.toStdString());
    }
    // The first column of the first row as text, or no value for NULL / no row.
    static std::optional<QString> valor(const QString& consulta_sql, const QList<QString>& parametros = {}) {
        SQLite::Database db = conectar_db();
        SQLite::Statement consulta(db, consulta_sql.toStdString());
        for (int i = 0; i < parametros.size(); ++i) consulta.bind(i + 1, parametros[i].toStdString());
        if (!consulta.executeStep() || consulta.getColumn(0).isNull()) return std::nullopt;
        return QString::fromStdString(consulta.getColumn(0).getString());
    }
    static int entero(const QString& consulta_sql, const QList<QString>& parametros = {}) {
        return valor(consulta_sql, parametros).value_or(QStringLiteral("0")).toInt();
    }

private:
    QTemporaryDir carpeta_;
};
