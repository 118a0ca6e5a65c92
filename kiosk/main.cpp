// usuario: the access kiosk at the gym's door.
#include "arranque_kiosco.h"
#include "estilo.h"
#include "idioma.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    instalar_fuentes();
    instalar_idioma();
    return ejecutar_kiosco();
}
