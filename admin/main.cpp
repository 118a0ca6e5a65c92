// ADMIN, the staff's program.
#include "arranque_admin.h"
#include "estilo.h"
#include "idioma.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    instalar_fuentes();
    instalar_idioma();
    return arrancar_admin();
}
