#pragma once
// Keeps a window's member table in step with changes made elsewhere (the other
// program, another desk) while nobody types: every two seconds it looks, away
// from the window's thread, whether the members differ from the ones shown.
#include <QFuture>
#include <QObject>
#include <QTimer>
#include <functional>

class VigiaUsuarios : public QObject {
    Q_OBJECT
public:
    explicit VigiaUsuarios(QObject* padre);

    // The version of the members the window shows now (UsuariosEncontrados::version).
    void mostrando(quint64 version) { version_ = version; }

Q_SIGNALS:
    // The members changed since the version shown: the window refills its table.
    void cambiaron();

private:
    void mirar();

    QTimer reloj_;
    quint64 version_ = 0;
    bool mirando_ = false;
};

// Reads the members into memory away from the window's thread, so that the
// first list opened finds them there (ADMIN's start). The caller keeps the
// future and awaits it (cancelled first, in case it has not started) before
// the application ends.
QFuture<void> leer_usuarios_de_antemano();

class QTableView;
class ModeloUsuarios;

// Runs `rellenar` (which refills `modelo`, shown by `tabla`) and selects again
// the members that were selected, keeps the current one and the scroll: a
// refill nobody asked for never takes the row the staff were about to act on.
void rellenar_conservando_seleccion(QTableView* tabla, const ModeloUsuarios& modelo,
                                    const std::function<void()>& rellenar);
