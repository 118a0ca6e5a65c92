#pragma once
// Tables the staff take out of the program: CSV for a spreadsheet
// (exportar_csv.h), PDF to print or hand to an accountant (exportar_pdf.h),
// chosen by the file's extension.
#include "exportar_csv.h"
#include "exportar_pdf.h"
#include "tabla_exportable.h"

#include <QString>
#include <optional>

enum class FormatoExportacion { csv, pdf };

// By the file name's extension (".csv", ".pdf", in any case); none for another.
std::optional<FormatoExportacion> formato_por_extension(const QString& ruta);

// Writes the table in the format its extension names, whole or not at all
// (guardar_archivo_entero). Throws ErrorArchivo with the reason.
void exportar_tabla(const TablaExportable& tabla, const QString& ruta);
