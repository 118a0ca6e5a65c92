/*
 * Makes Spanish (Spain) the default locale, then installs two translators on the application, the
 * second taking precedence.
 */
#include "idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
void instalar_traductor(const QString& archivo, const QString& carpeta) {
    // The application is the parent because installTranslator does not take ownership, and the
    // translator must outlive this call.
    auto* traductor = new QTranslator(QCoreApplication::instance());
    if (traductor->load(archivo, carpeta)) QCoreApplication::installTranslator(traductor);
}
}  // namespace

void instalar_idioma() {
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(espanol);
    instalar_traductor(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Installed last, asked first: what the toolkit's translation lacks.
    instalar_traductor(QStringLiteral("qtbase_es_extra"), QStringLiteral(":/traducciones"));
}
