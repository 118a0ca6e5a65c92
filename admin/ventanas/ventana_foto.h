#pragma once
// A member's photo: change it ("Agregar/Cambiar Foto") and view it ("Foto de {dni}").
// Boxes and the file dialog belong to the main window.
#include <QString>
#include <QWidget>
#include <optional>

// Asks for an image and stores it as "{dni}.jpg", whatever its type, away
// from the window's thread (on a server photos live in the database); the box
// follows when it is stored. Asked again for a DNI whose photo is still being
// stored, it does nothing.
void cambiar_foto_usuario(QWidget* ventana_principal, const QString& dni);

// The same with a photo taken with the computer's camera ("📷 Tomar Foto"):
// the photo the staff keep there is stored as a chosen file is.
void tomar_foto_usuario(QWidget* ventana_principal, const QString& dni);

// "Ver foto" for the selected member (no value: none selected): the photo is
// looked for away from the window's thread, then the viewer opens, or a box
// says there is none.
void ver_foto_usuario(QWidget* ventana_principal, const std::optional<QString>& dni);

// The viewer: opened first, then the file is read (away from the window's
// thread) and shown within 400 × 400, or a line saying it could not be read.
QWidget* mostrar_imagen_en_ventana(QWidget* ventana_principal, const QString& ruta_foto, const QString& dni);
