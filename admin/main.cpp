// ADMIN, the staff's program.
#include "arranque_admin.h"
#include "estilo.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    instalar_fuentes();
    return arrancar_admin();
}
