#pragma once
// The file dialogs' front: a test presets the names the "user" picks.
#include <QList>
#include <QString>
#include <QWidget>

namespace dialogos {
// The picked file's path, or an empty text when the user cancels.
QString abrir_archivo(QWidget* dueno, const QString& titulo, const QString& filtro);

// The save-file dialog, starting at `sugerido` (a name, or a path): the path
// the user chose, or an empty text on cancel. A name typed without an
// extension gets the one of the file type chosen in `filtro` ("Planilla CSV
// (*.csv);;Documento PDF (*.pdf)"); replacing an existing file is asked first.
QString guardar_archivo(QWidget* dueno, const QString& titulo, const QString& filtro, const QString& sugerido);
}  // namespace dialogos

// While one lives, each dialog, open or save, takes the next preset name (an
// empty name is a cancel) and is recorded; with none left it cancels.
class DialogosDePrueba {
public:
    explicit DialogosDePrueba(QList<QString> elegidos = {});
    ~DialogosDePrueba();
    DialogosDePrueba(const DialogosDePrueba&) = delete;
    DialogosDePrueba& operator=(const DialogosDePrueba&) = delete;

    void elegir(const QString& ruta);
    bool quedan_elecciones() const;
    struct Abierto {
        QString titulo;
        QString filtro;
        QString sugerido;  // save dialogs only
    };
    const QList<Abierto>& abiertos() const;
};
