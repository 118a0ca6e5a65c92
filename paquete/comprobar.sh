#!/usr/bin/env bash
# Checks a built gimnasio_<version>_<arch>.deb as a gym's computer would meet it:
# its contents and control data, its launchers and AppStream data, its lintian
# report (no errors), and both programs run from the unpacked package.
# Usage: paquete/comprobar.sh gimnasio_<version>_<arch>.deb
set -euo pipefail
DEB="$(realpath "$1")"
TEMPORAL="$(mktemp -d)"
trap 'rm -rf "$TEMPORAL"' EXIT
FALLAS=0
falla() { echo "FALLA: $*" >&2; FALLAS=$((FALLAS + 1)); }

VERSION="$(dpkg-deb -f "$DEB" Version)"
echo "Comprobando $(basename "$DEB") (versión $VERSION)"

# Contents: every piece in its place, nothing outside /usr (the data folder
# belongs to the postinst, so that no removal can ever take it).
dpkg-deb -c "$DEB" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}' | sed 's|^\./|/|' >"$TEMPORAL/contenido"
for esperado in \
    "/usr/lib/gimnasio/ADMIN" "/usr/lib/gimnasio/usuario" \
    "/usr/bin/gimnasio-admin -> ../lib/gimnasio/ADMIN" "/usr/bin/gimnasio-kiosco -> ../lib/gimnasio/usuario" \
    "/usr/share/applications/ar.gimnasio.admin.desktop" "/usr/share/applications/ar.gimnasio.kiosco.desktop" \
    "/usr/share/metainfo/ar.gimnasio.admin.metainfo.xml" "/usr/share/metainfo/ar.gimnasio.kiosco.metainfo.xml" \
    "/usr/share/man/man1/gimnasio-admin.1.gz" "/usr/share/man/man1/gimnasio-kiosco.1.gz" \
    "/usr/share/doc/gimnasio/copyright" "/usr/share/doc/gimnasio/changelog.gz"; do
  grep -qxF "$esperado" "$TEMPORAL/contenido" || falla "falta $esperado en el paquete"
done
for icono in gimnasio-admin gimnasio-kiosco; do
  grep -qxF "/usr/share/icons/hicolor/scalable/apps/$icono.svg" "$TEMPORAL/contenido" || falla "falta el ícono $icono.svg"
  for lado in 16 32 48 64 128 256; do
    grep -qxF "/usr/share/icons/hicolor/${lado}x${lado}/apps/$icono.png" "$TEMPORAL/contenido" ||
      falla "falta el ícono $icono de ${lado}x${lado}"
  done
done
fuera="$(grep -v -e '^/usr/' -e '^/$' "$TEMPORAL/contenido" || true)"
[ -z "$fuera" ] || falla "archivos fuera de /usr: $(tr '\n' ' ' <<<"$fuera")"

# Control data: the libraries from shlibdeps and what the programs load.
DEPENDE="$(dpkg-deb -f "$DEB" Depends)"
for paquete in libqt6widgets6 libqt6gui6 libqt6sql6 libpq5 libqt6sql6-sqlite libqt6sql6-psql adduser \
    fonts-dejavu-core fonts-liberation2 fonts-noto-color-emoji qt6-translations-l10n; do
  grep -qE "(^|, )$paquete( |,|$)" <<<"$DEPENDE" || falla "Depends no nombra $paquete: $DEPENDE"
done
CONTROL="$(dpkg-deb --ctrl-tarfile "$DEB" | tar -tv)"
for guion in postinst postrm; do
  grep -qE "^-rwxr-xr-x .* \./$guion\$" <<<"$CONTROL" || falla "falta $guion ejecutable"
done

# Launchers, AppStream data, manual pages.
dpkg-deb -x "$DEB" "$TEMPORAL/raiz"
R="$TEMPORAL/raiz"
for lanzador in "$R"/usr/share/applications/*.desktop; do
  desktop-file-validate "$lanzador" || falla "desktop-file-validate rechaza $(basename "$lanzador")"
  while read -r comando; do
    [ -e "$R/usr/bin/$comando" ] || falla "$(basename "$lanzador") lanza $comando, que el paquete no trae"
  done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$lanzador" | sort -u)
done
grep -qx 'Exec=gimnasio-kiosco --pantalla-completa' "$R/usr/share/applications/ar.gimnasio.kiosco.desktop" ||
  falla "el lanzador del kiosco no lo abre a pantalla completa"
appstreamcli validate --no-net "$R"/usr/share/metainfo/*.xml >"$TEMPORAL/appstream" 2>&1 ||
  { cat "$TEMPORAL/appstream"; falla "appstreamcli rechaza los metadatos"; }

# Both programs from the unpacked package, without a display: --version gives
# the package's version; every option of --help has its entry in the manual page;
# an unknown option is refused.
for par in gimnasio-admin:ADMIN gimnasio-kiosco:usuario; do
  comando="${par%%:*}"; programa="${par#*:}"
  salida="$(env -u DISPLAY -u WAYLAND_DISPLAY "$R/usr/bin/$comando" --version)" ||
    falla "$comando --version terminó con error"
  [ "$salida" = "$programa (gimnasio) $VERSION" ] || falla "$comando --version dice «$salida»"
  echo "  $comando --version: $salida"
  manual="$(zcat "$R/usr/share/man/man1/$comando.1.gz")"
  opciones="$(env -u DISPLAY "$R/usr/bin/$comando" --help | grep -oE '^  --[a-z-]+' | tr -d ' ')"
  [ -n "$opciones" ] || falla "$comando --help no lista opciones"
  for opcion in $opciones; do
    # ".B \-\-verbo" or ".BI \-\-verbo " VALOR"" in the page's source
    grep -qE "^\.BI? ${opcion//-/\\\\-}( |\$)" <<<"$manual" ||
      falla "la página de manual de $comando no explica $opcion"
  done
  if env -u DISPLAY "$R/usr/bin/$comando" --no-existe >/dev/null 2>&1; then falla "$comando acepta una opción desconocida"; fi
done

# Lintian: no errors (the whole report is shown).
lintian --display-info --fail-on error "$DEB" >"$TEMPORAL/lintian" 2>&1 || falla "lintian informa errores"
grep -v 'running with root privileges' "$TEMPORAL/lintian" || true

if [ "$FALLAS" -ne 0 ]; then
  echo "El paquete tiene $FALLAS fallas." >&2
  exit 1
fi
echo "Paquete correcto: $(basename "$DEB"), $(du -k "$DEB" | cut -f1) KiB"
