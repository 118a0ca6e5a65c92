#!/usr/bin/env bash
# Takes the screenshots of README.md and docs/uso.md from the real programs: installs the build into
# a temporary folder, fills a small demo database, starts both programs under
# Xvfb, clicks through every window with xdotool and grabs each with ImageMagick.
# Needs: xvfb xdotool imagemagick sqlite3, and a build in ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
DESTINO="$PWD/docs"
DEMO="$(mktemp -d)"
PANTALLA=:97
cmake --install build --prefix "$DEMO" >/dev/null
Xvfb $PANTALLA -screen 0 1366x768x24 >/dev/null 2>&1 &  # a common desk screen
XVFB=$!
PROGRAMAS=()
trap 'kill "${PROGRAMAS[@]}" $XVFB 2>/dev/null; rm -rf "$DEMO"' EXIT
export DISPLAY=$PANTALLA
sleep 1

ventana() { xdotool search --name "$1" | tail -1; }
capturar() { sleep 1.5; import -window "$(ventana "$1")" "$DESTINO/$2"; }
apartar() { xdotool windowmove "$(ventana "$1")" 1500 0; sleep 0.5; }
clic() { xdotool mousemove "$1" "$2" click "${3:-1}"; sleep 1.5; }

(cd "$DEMO" && exec ./ADMIN >/dev/null 2>&1) & PROGRAMAS+=($!)
sleep 3
hoy=$(date +%F)
dias() { date -d "$1 days" +%F; }
sqlite3 "$DEMO/gimnasio.db" <<SQL
INSERT INTO usuarios (dni,nombre,apellido,tipo_membresia,fecha_registro,fecha_vencimiento,numero_emergencia,clases_disponibles) VALUES
('30123456','María José','Fernández','mensual','$(dias -25) 09:12:00','$(dias 5)','11 4567-8901',0),
('27888111','Juan','Pérez','3 veces por semana','$(dias -40) 18:40:00','$(dias 18)','11 2233-4455',0),
('41222333','Lucía','Gómez','clases mensuales','$(dias -14) 10:05:00','$(dias 16)','',8),
('05123456','Ñandú','Acuña','mensual','$(dias -200) 10:00:00','$(dias -167)','351 555-0000',0),
('20111222','Carlos','Sánchez','mensual','$(dias -220) 10:00:00','$(dias -188)','',0),
('38999000','Sofía','Martínez','3 veces por semana','$(dias -5) 08:00:00','$(dias 26)','11 9999-0000',0);
INSERT INTO accesos (dni,fecha_acceso) VALUES ('27888111','$hoy 08:30:00'),('41222333','$(dias -1) 19:00:00'),('38999000','$hoy 09:10:00');
INSERT INTO historial_pagos (dni,nombre_completo,tipo_movimiento,detalle_membresia,fecha_pago) VALUES
('38999000','Sofía Martínez','REGISTRO','3 veces por semana','$hoy 08:00:00'),
('30123456','María José Fernández','RENOVACION','mensual','$hoy 09:20:00'),
('27888111','Juan Pérez','MEMBRESIA CAMBIADA','mensual → 3 veces por semana','$hoy 10:45:00');
-- A month of the door: entries on every day (more in the evenings and on
-- weekdays) and a few refusals, for the attendance charts.
WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 30),
     v(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM v WHERE k < 59)
INSERT INTO accesos (dni, fecha_acceso)
SELECT '27888111', strftime('%Y-%m-%d %H:%M:%S', date('now', 'localtime', '-' || n || ' days'),
       '+' || (CASE WHEN k % 5 = 0 THEN 7 WHEN k % 5 = 1 THEN 12 ELSE 17 + k % 4 END) || ' hours', '+' || k || ' minutes')
FROM d, v WHERE k < 20 + (n * 7) % 25 - (CASE WHEN strftime('%w', date('now', 'localtime', '-' || n || ' days')) IN ('0', '6') THEN 15 ELSE 0 END);
WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 30)
INSERT INTO intentos_acceso (dni, fecha, admitido, motivo)
SELECT '20111222', date('now', 'localtime', '-' || n || ' days') || ' 18:30:00', 0, 'Carlos Sánchez ' || char(10) || ' Membresía vencida. No se puede ingresar.'
FROM d WHERE n % 3 = 0;
INSERT INTO intentos_acceso (dni, fecha, admitido, motivo) VALUES
('27888111','$hoy 08:30:00',1,'¡Bienvenido/a, Juan Pérez!'),
('38999000','$hoy 09:10:00',1,'¡Bienvenido/a, Sofía Martínez!'),
('41222333','$hoy 09:40:00',0,'Lucía Gómez' || char(10) || 'Ya ingresó hoy.');
SQL
mkdir -p "$DEMO/fotos"
convert -size 480x600 gradient:'#8fb8de'-'#2b4c7e' -fill '#f0c080' -draw 'ellipse 240,230 95,120 0,360' \
        -fill '#3a2a20' -draw 'ellipse 240,150 100,60 180,360' -fill '#35607a' -draw 'ellipse 240,620 200,170 180,360' \
        "$DEMO/fotos/30123456.jpg"

convert -size 480x600 gradient:'#d8c0a8'-'#6b4a2e' -fill '#e8b890' -draw 'ellipse 240,230 95,120 0,360' \
        -fill '#1a1a1a' -draw 'ellipse 240,140 110,70 180,360' -fill '#8a3030' -draw 'ellipse 240,620 200,170 180,360' \
        "$DEMO/fotos/20111222.jpg"

# The kiosk: a welcome with photo and notice, then a refusal.
(cd "$DEMO" && exec ./usuario >/dev/null 2>&1) & PROGRAMAS+=($!)
sleep 3
xdotool windowfocus --sync "$(ventana "Control de Acceso")"
xdotool type --delay 40 "30123456"; xdotool key Return
capturar "Control de Acceso" kiosco.png
xdotool type --delay 40 "20111222"; xdotool key Return
capturar "Control de Acceso" kiosco_rechazo.png
apartar "Control de Acceso"

sleep 4  # the entry counter refreshes every five seconds
capturar "Panel de Control" panel.png
# The panel's buttons below its fold: the panel scrolled to its end, where they all stand.
bajar_panel() { xdotool mousemove 400 600; for _ in 1 2 3 4 5 6 7 8; do xdotool click 5; done; sleep 0.5; }
bajar_panel
clic 541 447; capturar "Listado de Usuarios" listado.png
clic 200 274 3; clic 230 284; capturar "Modificar Usuario" modificar.png; apartar "Modificar Usuario"
clic 200 274; clic 200 274 3; clic 230 364; capturar "Foto de 30123456" foto.png; apartar "Foto de"
# The menu itself (a window of the toolkit's own, with no name): the screen around it.
xdotool mousemove 200 274 click 3; sleep 1.5
import -window root -crop 300x262+190+264 "$DESTINO/menu_listado.png"; xdotool key Escape; sleep 0.5
apartar "Listado de Usuarios"
clic 185 505; capturar "Reporte de Movimientos" control_caja.png; apartar "Reporte de Movimientos"
clic 541 505; capturar "Usuarios a eliminar" inactivos.png; apartar "Usuarios a eliminar"
clic 185 564; capturar "Puerta en vivo" puerta_en_vivo.png; apartar "Puerta en vivo"
clic 541 564; capturar "Asistencia" asistencia.png; apartar "Asistencia"
clic 185 622
xdotool mousemove --window "$(ventana "Copias de seguridad")" 70 422 click 1; sleep 3
xdotool key Return  # the "copy made" box
capturar "Copias de seguridad" copias.png; apartar "Copias de seguridad"
# The export dialog of the report, over everything else.
clic 185 505; xdotool key --window "$(ventana "Reporte de Movimientos")" Tab; sleep 0.5
xdotool mousemove --window "$(ventana "Reporte de Movimientos")" 440 575 click 1; sleep 1.5
capturar "Exportar movimientos" exportar.png
# Last of this round: the renewal, which holds every other window while it is open.
clic 185 447; capturar "Gestión de Renovaciones" renovacion.png
clic 423 161; xdotool type --delay 60 "fern"; capturar "Seleccionar Cliente" buscador.png
xdotool mousemove 100 108 click --repeat 2 --delay 120 1; sleep 1.5  # a double click on a member closes the finder, which holds the other windows
apartar "Gestión de Renovaciones"

# With staff accounts: both programs started again, a day of the trail behind them.
kill "${PROGRAMAS[@]}" 2>/dev/null; wait "${PROGRAMAS[@]}" 2>/dev/null || true; PROGRAMAS=()
for cuenta in "ana administrador" "beto recepcion"; do
  set -- $cuenta
  printf 'demo-%s-1234\ndemo-%s-1234\n' "$1" "$1" | (cd "$DEMO" && ./ADMIN --crear-personal "$1" --rol "$2" >/dev/null 2>&1)
done
sqlite3 "$DEMO/gimnasio.db" <<SQL
INSERT INTO auditoria (momento, personal, accion, dni, detalle) VALUES
('$hoy 08:00:05','beto','INICIO DE SESION',NULL,'rol: recepcion'),
('$hoy 08:01:10','beto','REGISTRO','38999000','Sofía Martínez; tipo: 3 veces por semana; vence: $(dias 31); emergencia: 11 9999-0000; con foto'),
('$hoy 09:20:00','beto','RENOVACION','30123456','vence: $(dias -26) → $(dias 5)'),
('$hoy 10:45:00','beto','MODIFICACION','27888111','tipo: mensual → 3 veces por semana'),
('$hoy 10:46:30','beto','FOTO','41222333','foto nueva: lucia.jpg'),
('$hoy 12:58:00','','SESION FALLIDA',NULL,'cuenta desconocida'),
('$hoy 13:00:00','ana','SESION FALLIDA',NULL,'contraseña incorrecta (1 de 5)'),
('$hoy 13:00:20','ana','INICIO DE SESION',NULL,'rol: administrador'),
('$hoy 13:05:00','ana','DATOS ENTREGADOS','27888111','archivo: datos_socio_27888111.pdf');
SQL
(cd "$DEMO" && exec ./ADMIN >/dev/null 2>&1) & PROGRAMAS+=($!)
sleep 3
xdotool windowfocus --sync "$(ventana "Iniciar sesión")"
xdotool type --delay 40 "ana"; xdotool key Tab; xdotool type --delay 40 "no-me-acuerdo"; xdotool key Return
capturar "Iniciar sesión" inicio_sesion.png
xdotool key shift+Tab ctrl+a; xdotool type --delay 40 "beto"; xdotool key Tab
xdotool type --delay 40 "demo-beto-1234"; xdotool key Return; sleep 3
bajar_panel
capturar "Panel de Control" panel_recepcion.png
clic 795 725; sleep 1  # "Cerrar sesión"
xdotool windowfocus --sync "$(ventana "Iniciar sesión")"
xdotool type --delay 40 "ana"; xdotool key Tab; xdotool type --delay 40 "demo-ana-1234"; xdotool key Return; sleep 3
bajar_panel
clic 541 622; capturar "Personal" personal.png; apartar "Personal"
clic 185 680; capturar "Auditoría" auditoria.png; apartar "Auditoría"

# The door at its post: full screen, and Escape asking for a staff password.
(cd "$DEMO" && exec ./usuario --pantalla-completa >/dev/null 2>&1) & PROGRAMAS+=($!)
sleep 3
xdotool windowfocus --sync "$(ventana "Control de Acceso")"
xdotool key Escape; sleep 1.5
xdotool type --delay 40 "ana"
sleep 1; import -window root "$DESTINO/kiosco_clave.png"
echo "Capturas en $DESTINO"
