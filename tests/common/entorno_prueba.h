#pragma once
// A fresh temporary base folder per test and a pinned clock. Rows are seeded
// and read back through base_prueba.h.
#include "base.h"
#include "db.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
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

private:
    QTemporaryDir carpeta_;
};
