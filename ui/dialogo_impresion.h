#pragma once
// The print dialog's front: a test presets what the "user" prints to.
#include <QList>
#include <QString>
#include <QWidget>

class QPrinter;

namespace dialogos {
// Qt's print dialog over `dueno`, titled `titulo`, for `impresora`: true when
// the user prints (the printer, its copies and its output are then as chosen),
// false on cancel. The pages are always printed whole: no range is offered.
bool elegir_impresora(QWidget* dueno, QPrinter& impresora, const QString& titulo);
}  // namespace dialogos

// While one lives, each print dialog takes the next preset: a PDF file the
// printer then writes to, as "Imprimir en un archivo" does (an empty name is
// a cancel), and is recorded by its title; with none left it cancels.
class ImpresorasDePrueba {
public:
    explicit ImpresorasDePrueba(QList<QString> archivos = {});
    ~ImpresorasDePrueba();
    ImpresorasDePrueba(const ImpresorasDePrueba&) = delete;
    ImpresorasDePrueba& operator=(const ImpresorasDePrueba&) = delete;

    void elegir(const QString& archivo);
    const QList<QString>& titulos() const;
};
