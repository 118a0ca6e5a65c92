#!/usr/bin/env bash
# Takes the screenshots of README.md and docs/uso.md from the real programs: installs the build into
# a temporary folder, fills a demo gym (members, a month at the door and at the desk, prices, two
# shifts of the drawer, a freeze, a debt, staff accounts and their trail), starts both programs on an
# Xvfb screen of 1366 × 768 (a common desk screen) and goes through every window with xdotool,
# grabbing each with ImageMagick.
# Windows are found by their titles and buttons by their colours (ui/colores.h) inside the window,
# so a button that moves in a layout is still found; lists and menus are walked with the keyboard.
# The programs run on a clock set to this afternoon (faketime), so the day seeded behind them reads
# the same whenever the script runs.
# Needs: xvfb xdotool imagemagick sqlite3 faketime, and a build in ./build. Stops at the first window
# that does not appear, saying which, with the screen as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
for orden in Xvfb xdotool xdpyinfo import convert sqlite3 faketime; do  # faketime brings the clock's library
  command -v $orden >/dev/null || { echo "capturas.sh: falta $orden (apt-get install xvfb xdotool x11-utils imagemagick sqlite3 faketime)" >&2; exit 1; }
done
DESTINO="$PWD/docs"
DEMO="$(mktemp -d)"
PANTALLA=:97
cmake --install build --prefix "$DEMO" >/dev/null
Xvfb $PANTALLA -screen 0 1366x768x24 -br -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
PROGRAMAS=()
trap 'kill "${PROGRAMAS[@]}" $XVFB 2>/dev/null; rm -rf "$DEMO"' EXIT
export DISPLAY=$PANTALLA
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# --- Finding and grabbing windows -------------------------------------------------------------------

# What went wrong, with the screen as it was (in the temporary folder's parent).
fallo() {
  import -window root "${TMPDIR:-/tmp}/capturas_fallo.png"
  echo "capturas.sh: $1 (la pantalla: ${TMPDIR:-/tmp}/capturas_fallo.png)" >&2
  exit 1
}
# The newest shown window whose title matches $1, waited for up to 15 s.
esperar() {
  local id
  for _ in $(seq 60); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    if [[ -n $id ]]; then echo "$id"; return; fi
    sleep 0.25
  done
  fallo "no apareció la ventana «$1»"
}
# The window of title $1 into docs/$2, once its reads have answered.
capturar() {
  local id
  id=$(esperar "$1")
  xdotool mousemove 1365 767  # no button under the pointer
  sleep "${3:-1}"
  import -window "$id" "$DESTINO/$2"
}
# Out of the screen's way, still open (a closed window's reads might still be answering).
apartar() { xdotool windowmove "$(esperar "$1")" 1400 0; sleep 0.2; }
enfocar() { xdotool windowfocus --sync "$(esperar "$1")"; sleep 0.2; }
# Clicks the button of colour $2 in the window of title $1 (the centre of that colour's box).
pulsar() {
  local id caja
  id=$(esperar "$1")
  xdotool mousemove 1365 767
  sleep 0.3
  caja=$(import -window "$id" png:- | convert png:- -alpha off -fill black +opaque "$2" -fill white -opaque "$2" \
           -format '%@' info:)
  if [[ ! $caja =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || (( BASH_REMATCH[1] < 8 || BASH_REMATCH[2] < 8 )); then
    fallo "no se ve el botón de color $2 en «$1»"
  fi
  xdotool mousemove --window "$id" $(( BASH_REMATCH[3] + BASH_REMATCH[1] / 2 )) $(( BASH_REMATCH[4] + BASH_REMATCH[2] / 2 )) \
          click 1
}
teclas() { xdotool key --delay 80 "$@"; }
escribir() { xdotool type --delay 30 "$1"; }
# The panel scrolled to its end, where all its buttons stand.
bajar_panel() {
  xdotool mousemove --window "$(esperar "Panel de Control")" 300 300
  for _ in $(seq 12); do xdotool click 5; done
  sleep 0.3
}
# The member list's right-click menu on the member of DNI $1, found by the list's search.
# The list opens with the search field focused; after a menu the table is, and Ctrl+Tab goes round to
# the field.
en_la_tabla=no
menu_de() {
  enfocar "Listado de Usuarios"
  if [[ $en_la_tabla == si ]]; then teclas ctrl+Tab; fi  # Tab alone moves between the table's cells
  teclas ctrl+a; escribir "$1"; sleep 0.8
  teclas Tab Tab Tab Home Menu; sleep 0.6
  en_la_tabla=si
}
# The menu's enabled entry number $1 (the keyboard skips the disabled ones: the camera's, here).
entrada() { for _ in $(seq "$1"); do teclas Down; done; teclas Return; }
# The panel's buttons, by colour.
boton_renovar='#17a2b8' boton_usuarios='#795b02' boton_caja='#6f42c1' boton_inactivos='#dc3545'
boton_puerta='#00897b' boton_asistencia='#e67e22' boton_copias='#00796b' boton_precios='#ad1457'
boton_caja_del_dia='#2e7d32' boton_recaudacion='#6d4c41' boton_personal='#5c6bc0' boton_auditoria='#546e7a'
boton_sesion='#455a64' boton_exportar='#1565c0' boton_confirmar='#28a745'

# --- The demo gym ---------------------------------------------------------------------------------

hoy=$(date +%F)
dias() { date -d "$1 days" +%F; }
# Both programs at 16:30 of today, their clock running from there. Started in the background, the
# job becomes the program itself, so that its number is the program's.
RELOJ=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 | head -1)
programa() {
  cd "$DEMO" && LD_PRELOAD="$RELOJ" FAKETIME="@$hoy 16:30:00" FAKETIME_DONT_FAKE_MONOTONIC=1 exec "$@" >/dev/null 2>&1
}
terminar_programas() { kill "${PROGRAMAS[@]}" 2>/dev/null; wait "${PROGRAMAS[@]}" 2>/dev/null || true; PROGRAMAS=(); }
printf '[caja]\nnombre=Recepción 1\n' >"$DEMO/gimnasio.ini"
(programa ./ADMIN --listar-personal)  # makes the database and its tables
sqlite3 "$DEMO/gimnasio.db" <<SQL
INSERT INTO usuarios (dni,nombre,apellido,tipo_membresia,fecha_registro,fecha_vencimiento,numero_emergencia,clases_disponibles) VALUES
('30123456','María José','Fernández','mensual','$(dias -55) 09:12:00','$(dias 5)','11 4567-8901',0),
('27888111','Juan','Pérez','3 veces por semana','$(dias -70) 18:40:00','$(dias 18)','11 2233-4455',0),
('41222333','Lucía','Gómez','clases mensuales','$(dias -44) 10:05:00','$(dias 30)','',8),
('05123456','Ñandú','Acuña','mensual','$(dias -200) 10:00:00','$(dias -167)','351 555-0000',0),
('20111222','Carlos','Sánchez','mensual','$(dias -220) 10:00:00','$(dias -188)','',0),
('38999000','Sofía','Martínez','3 veces por semana','$hoy 08:00:00','$(dias 31)','11 9999-0000',0),
('33444555','Martín','Ruiz','mensual','$(dias -80) 19:30:00','$(dias 27)','11 3030-4040',0),
('29555666','Valeria','Torres','mensual','$(dias -120) 07:45:00','$(dias 31)','11 5151-6262',0),
('35111222','Diego','Romero','3 veces por semana','$(dias -90) 17:10:00','$(dias 9)','',0),
('36777888','Camila','Ortiz','3 veces por semana','$hoy 15:05:00','$(dias 31)','11 7777-1212',0);
INSERT INTO precios (tipo_membresia, clases, monto, actualizado) VALUES
('mensual',0,1500000,'$(dias -10) 09:00:00'),('3 veces por semana',0,1250000,'$(dias -10) 09:00:00'),
('clases mensuales',8,900000,'$(dias -10) 09:01:00'),('clases mensuales',12,1200000,'$(dias -10) 09:01:00');
INSERT INTO accesos (dni,fecha_acceso) VALUES ('27888111','$hoy 08:30:00'),('41222333','$(dias -1) 19:00:00'),
('38999000','$hoy 09:10:00'),('29555666','$hoy 13:45:00');
-- A month of the door: entries on every day (more in the evenings and on weekdays).
WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 30),
     v(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM v WHERE k < 59)
INSERT INTO accesos (dni, fecha_acceso)
SELECT '27888111', strftime('%Y-%m-%d %H:%M:%S', date('now', 'localtime', '-' || n || ' days'),
       '+' || (CASE WHEN k % 5 = 0 THEN 7 WHEN k % 5 = 1 THEN 12 ELSE 17 + k % 4 END) || ' hours', '+' || k || ' minutes')
FROM d, v WHERE k < 20 + (n * 7) % 25 - (CASE WHEN strftime('%w', date('now', 'localtime', '-' || n || ' days')) IN ('0', '6') THEN 15 ELSE 0 END);

-- The desk: a year of renewals and their charges, a few a day (fewer on Sundays, more as the gym grew).
WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 365),
     v(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM v WHERE k < 6)
INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, detalle_membresia, fecha_pago)
SELECT '29555666', 'Valeria Torres', 'RENOVACION', 'mensual',
       date('now', 'localtime', '-' || n || ' days') || ' ' || printf('%02d:%02d:00', 8 + k * 2, (n * 13 + k * 7) % 60)
FROM d, v WHERE k < 1 + (n * 7) % 4 + (365 - n) / 150
  - (CASE WHEN strftime('%w', date('now', 'localtime', '-' || n || ' days')) = '0' THEN 1 ELSE 0 END);
INSERT INTO cobros (dni, momento, movimiento, concepto, cargo, pago, medio, caja)
SELECT dni, fecha_pago, id, 'RENOVACION', CASE id % 3 WHEN 0 THEN 1250000 ELSE 1500000 END,
       CASE id % 3 WHEN 0 THEN 1250000 ELSE 1500000 END,
       CASE id % 5 WHEN 0 THEN 'Transferencia' WHEN 1 THEN 'Débito' WHEN 2 THEN 'Mercado Pago' ELSE 'Efectivo' END,
       'Recepción 1'
FROM historial_pagos;

-- Today: the morning's shift closed $ 500 short, the afternoon's open.
INSERT INTO turnos_caja (id, caja, abierto, abierto_por, inicial, cerrado, cerrado_por, contado, esperado) VALUES
(1000, 'Recepción 1', '$hoy 07:55:00', 'beto', 2000000, '$hoy 13:00:00', 'beto', 3450000, 3500000),
(1001, 'Recepción 1', '$hoy 13:02:00', 'ana', 1000000, NULL, NULL, NULL, NULL);
INSERT INTO retiros_caja (turno, momento, monto, motivo, personal) VALUES
(1001, '$hoy 14:30:00', 500000, 'Pago al proveedor de agua', 'ana');
INSERT INTO historial_pagos (id, dni, nombre_completo, tipo_movimiento, detalle_membresia, fecha_pago) VALUES
(5001,'38999000','Sofía Martínez','REGISTRO','3 veces por semana','$hoy 08:00:00'),
(5002,'30123456','María José Fernández','RENOVACION','mensual','$hoy 09:20:00'),
(5003,'41222333','Lucía Gómez','RENOVACION','clases mensuales','$hoy 10:05:00'),
(5004,'27888111','Juan Pérez','MEMBRESIA CAMBIADA','mensual → 3 veces por semana','$hoy 10:45:00'),
(5005,'33444555','Martín Ruiz','CONGELAMIENTO','mensual · del $hoy al $(dias 14) (15 días)','$hoy 11:15:00'),
(5006,'29555666','Valeria Torres','RENOVACION','mensual','$hoy 13:40:00'),
(5007,'35111222','Diego Romero','COBRO DE SALDO','3 veces por semana','$hoy 14:10:00'),
(5008,'36777888','Camila Ortiz','REGISTRO','3 veces por semana','$hoy 15:05:00');
INSERT INTO cobros (id, dni, momento, movimiento, concepto, cargo, pago, medio, caja, turno, personal) VALUES
(9001,'38999000','$hoy 08:00:00',5001,'REGISTRO',1250000,1250000,'Transferencia','Recepción 1',1000,'beto'),
(9002,'30123456','$hoy 09:20:00',5002,'RENOVACION',1500000,1500000,'Efectivo','Recepción 1',1000,'beto'),
(9003,'41222333','$hoy 10:05:00',5003,'RENOVACION',900000,0,NULL,'Recepción 1',1000,'beto'),
(9004,'29555666','$hoy 13:40:00',5006,'RENOVACION',1500000,1500000,'Efectivo','Recepción 1',1001,'ana'),
(9005,'35111222','$hoy 14:10:00',5007,'COBRO DE SALDO',0,600000,'Mercado Pago','Recepción 1',1001,'ana'),
(9006,'36777888','$hoy 15:05:00',5008,'REGISTRO',1250000,1250000,'Crédito','Recepción 1',1001,'ana');
INSERT INTO cuentas_socios (dni, saldo, deuda_desde, congelada_desde, congelada_hasta, clases_del_plan) VALUES
('41222333', 900000, '$hoy', NULL, NULL, 8),
('33444555', 0, NULL, '$hoy', '$(dias 14)', NULL);
INSERT INTO congelamientos (dni, desde, hasta, dias, vencimiento_anterior, movimiento) VALUES
('33444555', '$hoy', '$(dias 14)', 15, '$(dias 12)', 5005);
SQL
mkdir -p "$DEMO/fotos"
convert -size 480x600 gradient:'#8fb8de'-'#2b4c7e' -fill '#f0c080' -draw 'ellipse 240,230 95,120 0,360' \
        -fill '#3a2a20' -draw 'ellipse 240,150 100,60 180,360' -fill '#35607a' -draw 'ellipse 240,620 200,170 180,360' \
        "$DEMO/fotos/30123456.jpg"
convert -size 480x600 gradient:'#d8c0a8'-'#6b4a2e' -fill '#e8b890' -draw 'ellipse 240,230 95,120 0,360' \
        -fill '#1a1a1a' -draw 'ellipse 240,140 110,70 180,360' -fill '#8a3030' -draw 'ellipse 240,620 200,170 180,360' \
        "$DEMO/fotos/20111222.jpg"
convert -size 480x600 gradient:'#c8e0c0'-'#3e6b4a' -fill '#d9a882' -draw 'ellipse 240,230 95,120 0,360' \
        -fill '#6b3a1a' -draw 'ellipse 240,170 120,90 180,360' -fill '#7a3560' -draw 'ellipse 240,620 200,170 180,360' \
        "$DEMO/fotos/41222333.jpg"

# --- The desk, before any staff account -----------------------------------------------------------

programa ./ADMIN & PROGRAMAS+=($!)
esperar "Panel de Control" >/dev/null
# The door's attempts (its table made by the programs' start), for the live door and the attendance.
sqlite3 "$DEMO/gimnasio.db" <<SQL
WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 30)
INSERT INTO intentos_acceso (dni, fecha, admitido, motivo)
SELECT '20111222', date('now', 'localtime', '-' || n || ' days') || ' 18:30:00', 0,
       'Carlos Sánchez' || char(10) || 'Membresía vencida. No se puede ingresar.'
FROM d WHERE n % 3 = 0;
INSERT INTO intentos_acceso (dni, fecha, admitido, motivo) VALUES
('27888111','$hoy 08:30:00',1,'¡Bienvenido/a, Juan Pérez!'),
('38999000','$hoy 09:10:00',1,'¡Bienvenido/a, Sofía Martínez!'),
('41222333','$hoy 09:40:00',0,'Lucía Gómez' || char(10) || 'Ya ingresó hoy.'),
('33444555','$hoy 12:20:00',0,'Martín Ruiz' || char(10) || 'Membresía congelada hasta $(dias 14).'),
('29555666','$hoy 13:45:00',1,'¡Bienvenido/a, Valeria Torres!');
SQL

# The kiosk: a welcome with photo and notice, a refusal, and a member who owes.
programa ./usuario & PROGRAMAS+=($!)
enfocar "Control de Acceso"
escribir "30123456"; teclas Return
capturar "Control de Acceso" kiosco.png
escribir "20111222"; teclas Return
capturar "Control de Acceso" kiosco_rechazo.png
escribir "41222333"; teclas Return
capturar "Control de Acceso" kiosco_deuda.png
apartar "Control de Acceso"

# The registration form, filled in up to its charge.
enfocar "Panel de Control"
teclas Tab  # the panel opens with nothing focused: the first Tab is the DNI
escribir "40111999"; teclas Tab; escribir "Tomás"; teclas Tab; escribir "Aguirre"
teclas Tab Tab; escribir "11 6060-7070"
capturar "Panel de Control" panel.png 5  # the entry counter refreshes every five seconds
bajar_panel

pulsar "Panel de Control" "$boton_usuarios"; capturar "Listado de Usuarios" listado.png
# The list's menu (a window of the toolkit's own, with no name): the list with the menu over it.
menu_de 30123456
geometria=$(xdotool getwindowgeometry --shell "$(esperar "Listado de Usuarios")")
eval "$geometria"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$DESTINO/menu_listado.png"
teclas Escape
menu_de 30123456; entrada 1; capturar "Modificar Usuario" modificar.png; apartar "Modificar Usuario"
menu_de 30123456; entrada 4; capturar "Foto de 30123456" foto.png; apartar "Foto de"
# A list of its own for another member: its search field focused as it opens.
apartar "Listado de Usuarios"; pulsar "Panel de Control" "$boton_usuarios"; en_la_tabla=no
menu_de 41222333; entrada 7; esperar "Cobrar saldo" >/dev/null; sleep 0.5; escribir "9000"
capturar "Cobrar saldo" cobro_saldo.png
apartar "Cobrar saldo"
menu_de 30123456; entrada 8; 
capturar "Congelar membresía" congelar.png
apartar "Congelar membresía"
enfocar "Listado de Usuarios"; teclas ctrl+a BackSpace
apartar "Listado de Usuarios"

pulsar "Panel de Control" "$boton_inactivos"; capturar "Usuarios a eliminar" inactivos.png; apartar "Usuarios a eliminar"
pulsar "Panel de Control" "$boton_puerta"; capturar "Puerta en vivo" puerta_en_vivo.png; apartar "Puerta en vivo"
pulsar "Panel de Control" "$boton_asistencia"; capturar "Asistencia" asistencia.png; apartar "Asistencia"
pulsar "Panel de Control" "$boton_precios"; capturar "Precios" precios.png; apartar "Precios"
pulsar "Panel de Control" "$boton_caja_del_dia"; capturar "^Caja «" caja.png; apartar "^Caja «"
pulsar "Panel de Control" "$boton_recaudacion"; capturar "Recaudación" recaudacion.png; apartar "Recaudación"
pulsar "Panel de Control" "$boton_copias"
pulsar "Copias de seguridad" "$boton_confirmar"; sleep 2
teclas Return  # the "copy made" box
capturar "Copias de seguridad" copias.png; apartar "Copias de seguridad"
# Last of this round: the renewal, which holds every other window while it is open.
pulsar "Panel de Control" "$boton_renovar"
enfocar "Gestión de Renovaciones"; escribir "30123456"
capturar "Gestión de Renovaciones" renovacion.png
teclas Tab space; esperar "Seleccionar Cliente" >/dev/null; escribir "fern"
capturar "Seleccionar Cliente" buscador.png

# --- With staff accounts: both programs started again, a day of the trail behind them --------------

terminar_programas
for cuenta in "ana administrador" "beto recepcion" "carla recepcion"; do
  set -- $cuenta
  printf 'demo-%s-1234\ndemo-%s-1234\n' "$1" "$1" | (programa ./ADMIN --crear-personal "$1" --rol "$2")
done
sqlite3 "$DEMO/gimnasio.db" <<SQL
UPDATE personal SET creada = '$(dias -30) 09:00:00';
UPDATE auditoria SET momento = '$(dias -30) 09:00:00' WHERE accion = 'CUENTA CREADA';
UPDATE personal SET activa = 0, ultimo_ingreso = '$(dias -3) 18:02:00' WHERE cuenta = 'carla';
UPDATE personal SET ultimo_ingreso = '$hoy 07:54:40' WHERE cuenta = 'beto';
INSERT INTO auditoria (momento, personal, accion, dni, detalle) VALUES
('$hoy 07:54:40','beto','INICIO DE SESION',NULL,'rol: recepcion'),
('$hoy 07:55:00','beto','APERTURA DE CAJA',NULL,'caja «Recepción 1»: \$ 20.000,00'),
('$hoy 08:00:00','beto','REGISTRO','38999000','Sofía Martínez; tipo: 3 veces por semana; vence: $(dias 31); emergencia: 11 9999-0000; con foto'),
('$hoy 08:00:00','beto','COBRO','38999000','\$ 12.500,00 en Transferencia, recibo N° 9001'),
('$hoy 09:20:00','beto','RENOVACION','30123456','vence: $(dias -26) → $(dias 5)'),
('$hoy 09:20:00','beto','COBRO','30123456','\$ 15.000,00 en Efectivo, recibo N° 9002'),
('$hoy 10:05:00','beto','RENOVACION','41222333','vence: $(dias 0) → $(dias 30); clases: 8'),
('$hoy 10:05:00','beto','COBRO','41222333','queda debiendo \$ 9.000,00, recibo N° 9003'),
('$hoy 10:45:00','beto','MODIFICACION','27888111','tipo: mensual → 3 veces por semana'),
('$hoy 10:46:30','beto','FOTO','41222333','foto nueva: lucia.jpg'),
('$hoy 11:15:00','beto','CONGELAMIENTO','33444555','del $hoy al $(dias 14) (15 días); vencimiento $(dias 12) → $(dias 27)'),
('$hoy 13:00:00','beto','CIERRE DE CAJA',NULL,'caja «Recepción 1»: esperado \$ 35.000,00, contado \$ 34.500,00, diferencia -\$ 500,00'),
('$hoy 13:00:30','beto','CIERRE DE SESION',NULL,''),
('$hoy 12:58:00','','SESION FALLIDA',NULL,'cuenta desconocida'),
('$hoy 13:01:00','ana','SESION FALLIDA',NULL,'contraseña incorrecta (1 de 5)'),
('$hoy 13:01:20','ana','INICIO DE SESION',NULL,'rol: administrador'),
('$hoy 13:02:00','ana','APERTURA DE CAJA',NULL,'caja «Recepción 1»: \$ 10.000,00'),
('$hoy 13:20:00','ana','PRECIO',NULL,'Clases (12): \$ 11.000,00 → \$ 12.000,00'),
('$hoy 13:40:00','ana','COBRO','29555666','\$ 15.000,00 en Efectivo, recibo N° 9004'),
('$hoy 14:10:00','ana','COBRO','35111222','\$ 6.000,00 en Mercado Pago, recibo N° 9005; saldo \$ 6.000,00 → \$ 0,00'),
('$hoy 14:30:00','ana','RETIRO DE CAJA',NULL,'\$ 5.000,00: Pago al proveedor de agua'),
('$hoy 14:40:00','ana','CUENTA DESHABILITADA',NULL,'carla'),
('$hoy 15:05:00','ana','DATOS ENTREGADOS','27888111','archivo: datos_socio_27888111.pdf');
SQL
programa ./ADMIN & PROGRAMAS+=($!)
enfocar "Iniciar sesión"
escribir "ana"; teclas Tab; escribir "no-me-acuerdo"; teclas Return
capturar "Iniciar sesión" inicio_sesion.png
teclas shift+Tab ctrl+a; escribir "beto"; teclas Tab ctrl+a; escribir "demo-beto-1234"; teclas Return
esperar "Panel de Control" >/dev/null
bajar_panel
capturar "Panel de Control" panel_recepcion.png
pulsar "Panel de Control" "$boton_sesion"
enfocar "Iniciar sesión"
escribir "ana"; teclas Tab; escribir "demo-ana-1234"; teclas Return
esperar "Panel de Control" >/dev/null
bajar_panel
pulsar "Panel de Control" "$boton_personal"; capturar "Personal" personal.png; apartar "Personal"
pulsar "Panel de Control" "$boton_auditoria"; capturar "Auditoría" auditoria.png; apartar "Auditoría"
# "Control de Caja" (as wide as its columns on this screen), its export dialog (which holds the
# panel) last.
pulsar "Panel de Control" "$boton_caja"
esperar "Reporte de Movimientos" >/dev/null
capturar "Reporte de Movimientos" control_caja.png
enfocar "Reporte de Movimientos"; teclas Tab Down Up  # the newest movement, a charge
pulsar "Reporte de Movimientos" "$boton_inactivos"; esperar "Anular cobro" >/dev/null; sleep 0.5
escribir "Cobrado dos veces: la socia ya había pagado por transferencia"
capturar "Anular cobro" anular_cobro.png; apartar "Anular cobro"
pulsar "Reporte de Movimientos" "$boton_exportar"; capturar "Exportar movimientos" exportar.png

# --- The door at its post: full screen, and Escape asking for a staff password ----------------------

# The door's computer runs the kiosk alone. Xvfb has no window manager to make it full screen or to
# centre its dialog: both are done here, as a desktop's window manager would.
terminar_programas
programa ./usuario --pantalla-completa & PROGRAMAS+=($!)
kiosco=$(esperar "Control de Acceso"); sleep 1.5  # its own placing first
xdotool windowmove "$kiosco" 0 0 windowsize "$kiosco" 1366 768; sleep 0.5
enfocar "Control de Acceso"
teclas Escape
clave=$(esperar "Contraseña del personal")
eval "$(xdotool getwindowgeometry --shell "$clave")"
xdotool windowmove "$clave" $(( (1366 - WIDTH) / 2 )) $(( (768 - HEIGHT) / 2 ))
enfocar "Contraseña del personal"; escribir "ana"
sleep 0.5; import -window root "$DESTINO/kiosco_clave.png"
echo "Capturas en $DESTINO"
