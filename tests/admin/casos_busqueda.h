/*
 * Seeds four members, lists searches with the DNIs each should leave, and lets a test type a
 * search and read the table back. The pieces fit in this order: registrar_socios stores
 * socios_busqueda, casos_busqueda gives a row, teclear types its texto, and dnis_de is compared
 * with its dnis. The expected lists are worked out from socios_busqueda, so changing a member
 * there means going over the rows again.
 */
#pragma once
// The members and the searches shared by the renewal finder's and the member
// list's tests: both tables filter by the same rule.
#include "usuarios.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QTest>

struct SocioPrueba {
    QString dni;
    QString nombre;
    QString apellido;
    QString tipo = tipo_mensual;
};

inline const QList<SocioPrueba> socios_busqueda = {
    {QStringLiteral("30111222"), QStringLiteral("Ana"), QStringLiteral("Pérez")},
    {QStringLiteral("0123"), QStringLiteral("Ñoño"), QStringLiteral("Ávila")},
    {QStringLiteral("25"), QStringLiteral("Juan"), QStringLiteral("Gómez")},
    {QStringLiteral("100"), QStringLiteral("Mariana"), QStringLiteral("Peña")},
};

inline void registrar_socios(const QList<SocioPrueba>& socios) {
    for (const SocioPrueba& socio : socios) {
        const Resultado resultado =
            registrar_usuario(socio.dni, socio.nombre, socio.apellido, socio.tipo, QStringLiteral("1155550000"));
        // QVERIFY2 returns from this helper alone: the first refusal marks the test failed and
        // ends the loop, while the caller goes on.
        QVERIFY2(resultado.exito, qPrintable(resultado.mensaje));
    }
}

// Search text typed, and the DNIs expected in the table, in DNI text order.
inline void casos_busqueda() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("dnis");
    const QStringList todos = {QStringLiteral("0123"), QStringLiteral("100"), QStringLiteral("25"),
                               QStringLiteral("30111222")};
    QTest::newRow("vacío: todos, en orden de texto") << QString() << todos;
    QTest::newRow("dígitos dentro del DNI") << QStringLiteral("12") << QStringList{"0123", "30111222"};
    QTest::newRow("cero inicial") << QStringLiteral("012") << QStringList{"0123"};
    // Found in "Ana Pérez" and also inside "Mariana Peña": a match may begin in the middle of a
    // word.
    QTest::newRow("nombre y comienzo del apellido") << QStringLiteral("ana p") << QStringList{"100", "30111222"};
    QTest::newRow("apellido y nombre") << QStringLiteral("pérez ana") << QStringList{"30111222"};
    QTest::newRow("e no encuentra é") << QStringLiteral("perez") << QStringList{};
    QTest::newRow("mayúsculas acentuadas") << QStringLiteral("ÁVILA") << QStringList{"0123"};
    QTest::newRow("minúscula encuentra mayúscula acentuada") << QStringLiteral("ávila ñ") << QStringList{"0123"};
    QTest::newRow("Ñ mayúscula") << QStringLiteral("PEÑA") << QStringList{"100"};
    QTest::newRow("nada coincide") << QStringLiteral("xyz") << QStringList{};
}

// Types the text key by key, accented letters and Ñ included (QTest::keyClicks
// takes ASCII only).
inline void teclear(QWidget* campo, const QString& texto) {
    for (const QChar letra : texto) {
        // Qt's codes for these keys equal the uppercase Latin-1 letter: ñ (U+00F1) gives U+00D1,
        // Qt::Key_Ntilde. The text sent keeps its own case.
        const auto tecla = static_cast<Qt::Key>(letra.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, campo, tecla, QString(letra), Qt::NoModifier);
    }
}

inline QStringList dnis_de(const QAbstractItemModel* modelo) {
    QStringList dnis;
    // Column 0 has to hold the DNI; rows come out in the order shown.
    for (int fila = 0; fila < modelo->rowCount(); ++fila) dnis.append(modelo->index(fila, 0).data().toString());
    return dnis;
}
