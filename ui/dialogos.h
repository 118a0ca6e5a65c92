#pragma once
// The file-open dialog front: a test presets the names the "user" picks.
#include <QList>
#include <QString>
#include <QWidget>

namespace dialogos {
// The picked file's path, or an empty text when the user cancels.
QString abrir_archivo(QWidget* dueno, const QString& titulo, const QString& filtro);
}

// While one lives, each dialog takes the next preset name (an empty name is a
// cancel) and is recorded; with none left it cancels.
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
    };
    const QList<Abierto>& abiertos() const;
};
