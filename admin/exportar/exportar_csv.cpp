/*
 * Builds CSV text out of a table in memory. Each field is first checked for a formula, then quoted
 * if it needs it, and texto_csv joins the results into records.
 */
#include "exportar_csv.h"

#include <QRegularExpression>

namespace {
// What a spreadsheet reads as a formula: a leading "=", "+", "-", "@" (or a tab
// or carriage return before one), unless the rest is a plain number or telephone.
bool parece_formula(const QString& valor) {
    if (valor.isEmpty()) return false;
    const QChar primero = valor.front();
    if (!QStringLiteral("=+-@\t\r").contains(primero)) return false;
    static const QRegularExpression solo_numerico(QStringLiteral(R"(^[+\-]?[0-9 +\-().,/]*$)"));
    // After "+" or "-" the whole value decides: "-1500,00" matches the pattern and stays, "-A1"
    // does not and is marked. The other leading characters count as a formula whatever follows.
    return primero == QLatin1Char('=') || primero == QLatin1Char('@') || primero == QLatin1Char('\t') ||
           primero == QLatin1Char('\r') || !solo_numerico.match(valor).hasMatch();
}
}  // namespace

QString campo_csv(const QString& valor) {
    // The apostrophe goes in before the quoting, so that it ends up inside the quotes, as the
    // first character the spreadsheet reads in the cell.
    const QString texto = parece_formula(valor) ? QLatin1Char('\'') + valor : valor;
    const bool entre_comillas = texto.contains(QLatin1Char(';')) || texto.contains(QLatin1Char('"')) ||
                                texto.contains(QLatin1Char('\n')) || texto.contains(QLatin1Char('\r'));
    if (!entre_comillas) return texto;
    QString con_comillas = texto;
    con_comillas.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + con_comillas + QLatin1Char('"');
}

QByteArray texto_csv(const TablaExportable& tabla) {
    QString texto;
    auto agregar_registro = [&texto](const QStringList& campos) {
        QStringList escritos;
        escritos.reserve(campos.size());
        for (const QString& campo : campos) escritos.append(campo_csv(campo));
        texto += escritos.join(QLatin1Char(';'));
        texto += QStringLiteral("\r\n");
    };
    agregar_registro(tabla.encabezados);
    for (const QStringList& fila : tabla.filas) agregar_registro(fila);
    return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
}
