/*
 * Parses INI text in one pass, where the latest header decides whether a line counts; the file
 * version hands it the whole content, so a missing section gives an empty hash and an unreadable
 * file gives no value.
 */
#include "ini.h"

#include "archivos.h"

QHash<QString, QString> leer_seccion(const QByteArray& contenido, const QString& seccion) {
    QHash<QString, QString> valores;
    const QString encabezado = QLatin1Char('[') + seccion + QLatin1Char(']');
    bool en_la_seccion = false;
    for (const QByteArray& crudo : contenido.split('\n')) {
        const QString linea = QString::fromUtf8(crudo).trimmed();
        if (linea.startsWith(QLatin1Char('['))) {
            // The match is exact, case included; a section that appears twice has its keys merged.
            en_la_seccion = linea == encabezado;
            continue;
        }
        if (!en_la_seccion || linea.startsWith(QLatin1Char(';')) || linea.startsWith(QLatin1Char('#'))) continue;
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual <= 0) continue;
        QString valor = linea.mid(igual + 1).trimmed();
        // Without the size check a lone quote would pass as a pair and be lost.
        if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"'))) {
            valor = valor.mid(1, valor.size() - 2);
        }
        valores.insert(linea.left(igual).trimmed(), valor);
    }
    return valores;
}

std::optional<QHash<QString, QString>> leer_seccion_de_archivo(const QString& ruta, const QString& seccion) {
    try {
        const std::unique_ptr<QFile> archivo = abrir_archivo_comun(ruta);
        const QByteArray contenido = archivo->readAll();
        // readAll() can return part of the file on an error; those values are discarded.
        if (archivo->error() != QFileDevice::NoError) return std::nullopt;
        return leer_seccion(contenido, seccion);
    } catch (const ErrorArchivo&) {
        return std::nullopt;
    }
}
