#include "motor_de_datos.h"

const MotorDeDatos& motor_archivo();
const MotorDeDatos& motor_servidor();

const MotorDeDatos& motor_de_datos(Motor motor) {
    return motor == Motor::postgresql ? motor_servidor() : motor_archivo();
}

const MotorDeDatos& motor_de_un_servidor() { return motor_servidor(); }

const MotorDeDatos& motor_configurado() { return motor_de_datos(configuracion().motor); }
