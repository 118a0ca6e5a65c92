#pragma once
// A member's photo: change it ("Agregar/Cambiar Foto") and view it ("Foto de {dni}").
// Boxes and the file dialog belong to the main window.
#include <QString>
#include <QWidget>
#include <optional>

// Asks for an image and stores it as "{dni}.jpg", whatever its type.
void cambiar_foto_usuario(QWidget* ventana_principal, const QString& dni);

// "Ver foto" for the selected member (no value: none selected). Returns the
// viewer, or nullptr when a box answered instead.
QWidget* ver_foto_usuario(QWidget* ventana_principal, const std::optional<QString>& dni);

// The viewer: opened first, then the file is read and shown within 400 × 400,
// or a line saying it could not be read.
QWidget* mostrar_imagen_en_ventana(QWidget* ventana_principal, const QString& ruta_foto, const QString& dni);
