#pragma once
// Every colour of both programs, named once. Windows take their colours from
// here; no other file writes a colour.
#include <QColor>

namespace colores {
// Shared.
inline const QColor blanco(QStringLiteral("#ffffff"));
inline const QColor negro(QStringLiteral("#000000"));

// usuario, the kiosk.
inline const QColor kiosco_fondo(QStringLiteral("#121212"));
inline const QColor kiosco_encabezado(QStringLiteral("#1F1F1F"));
inline const QColor kiosco_marco(QStringLiteral("#212121"));
inline const QColor kiosco_campo(QStringLiteral("#424242"));
inline const QColor kiosco_espera(QStringLiteral("#888888"));    // "Esperando DNI..."
inline const QColor kiosco_leyenda(QStringLiteral("#AAAAAA"));   // "(Sin foto)"
inline const QColor kiosco_admitido(QStringLiteral("#26A69A"));  // also the placeholder's border
inline const QColor kiosco_rechazado(QStringLiteral("#FF6B6B"));
inline const QColor kiosco_vencido(QStringLiteral("#FF5252"));     // an expiry that has come
inline const QColor kiosco_por_vencer(QStringLiteral("#FFCA28"));  // an expiry near, an empty DNI
inline const QColor kiosco_boton(QStringLiteral("#2E7D32"));
inline const QColor kiosco_boton_pulsado(QStringLiteral("#1B5E20"));
inline const QColor kiosco_sin_foto(QStringLiteral("#2C2C2C"));  // inside the placeholder

// ADMIN.
inline const QColor admin_fondo(QStringLiteral("#1e1e1e"));        // main panel, renewal, report
inline const QColor admin_fondo_lista(QStringLiteral("#2e2e2e"));  // list labels, finder, purge, viewer
inline const QColor admin_contador(QStringLiteral("gray"));        // "Ingresos hoy"
inline const QColor admin_pista(QStringLiteral("#888"));           // the finder's hint
inline const QColor admin_acento(QStringLiteral("#26A69A"));       // renewal hint, report title
inline const QColor admin_surco_claro(QStringLiteral("#5a5a5a"));  // the form's groove
inline const QColor admin_surco_oscuro(QStringLiteral("#0a0a0a"));
inline const QColor admin_indicador(QStringLiteral("#b0b0b0"));    // a radio button's ring
inline const QColor admin_calendario(QStringLiteral("darkblue"));  // date field and month bar
// The main panel's buttons, and any button while pressed.
inline const QColor boton_foto(QStringLiteral("#007acc"));
inline const QColor boton_registrar(QStringLiteral("#28a745"));  // also "💾 CONFIRMAR RENOVACIÓN"
inline const QColor boton_renovar(QStringLiteral("#17a2b8"));
inline const QColor boton_usuarios(QStringLiteral("#795b02"));
inline const QColor boton_caja(QStringLiteral("#6f42c1"));
inline const QColor boton_inactivos(QStringLiteral("#dc3545"));
inline const QColor boton_copias(QStringLiteral("#00796b"));           // also "Restaurar…"
inline const QColor admin_alarma_copias(QStringLiteral("#FF5252"));    // the copies' line when it needs attention
inline const QColor admin_alarma_contador(QStringLiteral("#FFCA28"));  // "Ingresos hoy" that could not be read
inline const QColor boton_pulsado(QStringLiteral("#444"));             // also "🔍 Buscar"
inline const QColor boton_buscar_pulsado(QStringLiteral("#555"));
inline const QColor boton_confirmar_pulsado(QStringLiteral("#218838"));
inline const QColor boton_cerrar_reporte(QStringLiteral("#d32f2f"));
inline const QColor boton_eliminar_usuarios(QStringLiteral("red"));
inline const QColor boton_puerta(QStringLiteral("#00897b"));        // "🚪 Puerta en vivo"
inline const QColor boton_asistencia(QStringLiteral("#e67e22"));    // "📈 Asistencia"
inline const QColor boton_exportar(QStringLiteral("#1565c0"));      // "Exportar…"
inline const QColor boton_precios(QStringLiteral("#ad1457"));       // "💲 Precios"
inline const QColor boton_caja_del_dia(QStringLiteral("#2e7d32"));  // "🧾 Caja", also "Abrir caja"
inline const QColor boton_recaudacion(QStringLiteral("#6d4c41"));   // "💵 Recaudación"
inline const QColor monto_adeudado(QStringLiteral("#FFCA28"));      // a balance owed, on the dark windows
inline const QColor admin_alerta(QStringLiteral("#FFCA28"));        // a window's line about the database
inline const QColor boton_personal(QStringLiteral("#5c6bc0"));      // "👥 Personal"
inline const QColor boton_auditoria(QStringLiteral("#546e7a"));     // "🕵️ Auditoría"
inline const QColor boton_sesion(QStringLiteral("#455a64"));        // "Cerrar sesión"
inline const QColor boton_sin_permiso(QStringLiteral("#4a4a4a"));   // a button the role may not use
inline const QColor texto_sin_permiso(QStringLiteral("#9e9e9e"));
inline const QColor admin_error(QStringLiteral("#FF6B6B"));  // a refused sign-in
// The calendar's days of the months before and after the one shown.
inline const QColor dia_de_otro_mes(QStringLiteral("#9e9e9e"));

// Exported PDF pages: black text on white, a grey heading row, light lines.
inline const QColor pdf_texto(QStringLiteral("#000000"));
inline const QColor pdf_pie(QStringLiteral("#555555"));
inline const QColor pdf_cabecera(QStringLiteral("#dcdcdc"));
inline const QColor pdf_fila_alterna(QStringLiteral("#f4f4f4"));
inline const QColor pdf_linea(QStringLiteral("#a0a0a0"));

// Member cards (printed: dark on white, one band of colour).
inline const QColor carnet_banda(QStringLiteral("#00796b"));
inline const QColor carnet_texto(QStringLiteral("#000000"));
inline const QColor carnet_dato(QStringLiteral("#333333"));
inline const QColor carnet_sin_foto(QStringLiteral("#e0e0e0"));
inline const QColor carnet_leyenda(QStringLiteral("#757575"));
inline const QColor carnet_borde(QStringLiteral("#9e9e9e"));  // the card's outline: where to cut
}  // namespace colores
