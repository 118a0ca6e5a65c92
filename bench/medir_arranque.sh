#!/usr/bin/env bash
# Time from launch until each program's window is on screen, on the chain's
# generated file (100,000 members, with its indexes; the 20,000-member one when
# the chain's was not made), under a virtual X server; then ADMIN's resident
# memory with the member list open.
#   bench/medir_arranque.sh [BUILD]    (default: build-bench, after ./frontdesk.sh bench)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build-bench}"
DATOS="$BUILD/bench/datos/trabajo/cadena"
[ -f "$DATOS/gimnasio.db" ] || DATOS="$BUILD/bench/datos/trabajo/grande"
[ -f "$DATOS/gimnasio.db" ] || { echo "falta $DATOS/gimnasio.db: corré antes ./frontdesk.sh bench" >&2; exit 1; }
cmake --build "$BUILD" --target ADMIN usuario memoria_admin >/dev/null

CARPETA="$(mktemp -d -p "$BUILD")"
trap 'rm -rf "$CARPETA"' EXIT
cp "$BUILD/admin/ADMIN" "$BUILD/kiosk/usuario" "$CARPETA/"
# The working copy itself (a hard link: 3 GB not copied again); the
# benchmarks are done with it by now.
ln "$DATOS/gimnasio.db" "$CARPETA/" 2>/dev/null || cp "$DATOS/gimnasio.db" "$CARPETA/"

cat > "$CARPETA/medir.sh" <<'EOS'
set -euo pipefail
cd "$1"
# $2: program, $3: window title. Prints milliseconds from launch to the mapped window.
hasta_la_ventana() {
  local inicio fin id pid
  inicio=$(date +%s%N)
  "./$1" >>"salida_$1.txt" 2>&1 &
  pid=$!
  while :; do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$2\"" | awk '{print $1}' | head -1 || true)
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; then break; fi
    # A program that ended, or no window after 60 s: said, and the next start goes on.
    if ! kill -0 "$pid" 2>/dev/null; then echo "terminó sin ventana (salida_$1.txt: $(tail -n 1 "salida_$1.txt"))"; return; fi
    if [ $(( ($(date +%s%N) - inicio) / 1000000000 )) -ge 60 ]; then
      kill "$pid"; wait "$pid" 2>/dev/null || true; echo "sin ventana en 60 s"; return
    fi
    sleep 0.005
  done
  fin=$(date +%s%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$(( (fin - inicio) / 1000000 )) ms"
}
for vuelta in 1 2 3 4 5; do
  echo "ADMIN $vuelta: $(hasta_la_ventana ADMIN 'Administración de Gimnasio - Panel de Control')"
  echo "usuario $vuelta: $(hasta_la_ventana usuario 'Control de Acceso - Gimnasio')"
done
EOS
echo "Ventana a la vista, desde el arranque (archivo de $(du -m "$CARPETA/gimnasio.db" | cut -f1) MB):"
xvfb-run -a -s "-screen 0 1400x1000x24" bash "$CARPETA/medir.sh" "$CARPETA"
echo "ADMIN con el listado abierto:"
xvfb-run -a -s "-screen 0 1400x1000x24" "$BUILD/bench/memoria_admin" "$CARPETA" 2>&1 \
  | grep -v -e "^Error al obtener usuarios: fecha" -e "^Error al agregar la columna" -e "XDG_RUNTIME_DIR"
