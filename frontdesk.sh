#!/usr/bin/env bash
# One entry point for the gym front desk:
#   ./frontdesk.sh run    installs what is missing, builds, installs both programs
#                         into ./gimnasio and starts the front desk (ADMIN and usuario)
#   ./frontdesk.sh test   installs what is missing, builds and runs the whole test suite
#                         (the fuzzers' saved cases included, replayed as ordinary tests),
#                         the store's, the door's and the two-program tests also on a
#                         throwaway PostgreSQL server started for the run and stopped after
#                         it (GYM_SIN_POSTGRESQL=1 skips those and starts no server)
#   ./frontdesk.sh fuzz   installs clang, builds the libFuzzer targets and fuzzes each
#                         for FUZZ_SEGUNDOS seconds (default 60); a new finding is saved
#                         in fuzz/casos/<fuzzer>/ and reported, exit status 3
#   ./frontdesk.sh bench [rapido] [--vueltas N] [Google Benchmark flags]
#                         installs what is missing, builds and runs the benchmarks on
#                         the 100,000 / 25,000,000, 20,000 / 5,000,000 and 1,000 /
#                         10,000 histories (the SQLite file, then a throwaway
#                         PostgreSQL server), the door during a copy, then each
#                         program's start-up and ADMIN's memory;
#                         "rapido": the SQLite file, 20,000 and 1,000 members only
#                         (a few minutes). The generated files stay in
#                         build-bench/bench/datos (about 4 GB) for the next run;
#   ./frontdesk.sh bench limpiar   removes them
#   ./frontdesk.sh bench pico [--rapido] [--segundos N]
#                         only the chain's peak: 50 and 200 doors at once against a
#                         throwaway server with the 100,000 / 25,000,000 history,
#                         alone and with a synchronous standby (part of the full run)
#   ./frontdesk.sh paquete [VERSIÓN]
#                         installs what is missing and builds the Debian package
#                         gimnasio_<versión>_<arquitectura>.deb in this folder
#                         (an optional VERSIÓN raises the project's)
#
# Installing the missing packages needs root: run it as root, or as a user
# who may use sudo. Without either, it says which packages to install as root.
set -euo pipefail
cd "$(dirname "$0")"
ORDEN="${1:-}"

PAQUETES=(build-essential cmake pkg-config ccache qt6-base-dev qt6-charts-dev qt6-l10n-tools libsqlite3-dev
          libqt6sql6-sqlite libqt6sql6-psql libpq-dev libbenchmark-dev poppler-utils
          libzint-dev libzxing-dev libsodium-dev qt6-multimedia-dev gstreamer1.0-plugins-good zbar-tools fonts-dejavu-core fonts-liberation2 fonts-noto-color-emoji qt6-translations-l10n)
CARPETA_PROGRAMAS="${CARPETA_PROGRAMAS:-$PWD/gimnasio}"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"  # parallel build and test jobs; JOBS=N to share a machine

instalar_faltantes() {  # extra packages may follow
  local faltan=()
  for p in "${PAQUETES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
  done
  [ ${#faltan[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    # Installing needs root: through sudo when there is one, else said plainly.
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Faltan paquetes y se necesita ser root para instalarlos. Como root, ejecute:" >&2
      echo "  apt-get update && apt-get install -y ${faltan[*]}" >&2
      echo "y luego vuelva a ejecutar: $0 ${ORDEN:-}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Instalando: ${faltan[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${faltan[@]}"
}

compilar() {  # $1: build folder, rest: cmake options
  local carpeta="$1"; shift
  configurar "$carpeta" "$@"
  cmake --build "$carpeta" -j "$JOBS"
}

configurar() {  # $1: build folder, rest: cmake options
  local carpeta="$1"; shift
  cmake -S . -B "$carpeta" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@" >/dev/null
}

# The parsers of outside text under libFuzzer (clang), each for a bounded time,
# starting from its saved cases. A case that breaks a property is copied into
# fuzz/casos/<fuzzer>/, where the test suite replays it from then on.
FUZZERS=(fuzz_fechas fuzz_busqueda fuzz_validadores fuzz_fotos fuzz_tarjeta_dni fuzz_montos)
fuzzear() {
  local segundos="${FUZZ_SEGUNDOS:-60}" hallazgos=0
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGYM_FUZZ=ON -DGYM_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j "$JOBS" --target "${FUZZERS[@]}"
  for f in "${FUZZERS[@]}"; do
    rm -rf "build-fuzz/hallazgos/$f"
    mkdir -p "build-fuzz/corpus/$f" "build-fuzz/hallazgos/$f"
    echo "Fuzzing $f ($segundos s)"
    if ! "build-fuzz/fuzz/$f" -max_total_time="$segundos" -timeout=10 -detect_leaks=0 \
        -artifact_prefix="build-fuzz/hallazgos/$f/" "build-fuzz/corpus/$f" "fuzz/casos/$f" >"build-fuzz/$f.log" 2>&1; then
      tail -n 40 "build-fuzz/$f.log"
      for caso in "build-fuzz/hallazgos/$f"/*; do
        [ -f "$caso" ] || continue
        cp "$caso" "fuzz/casos/$f/hallazgo-$(sha1sum "$caso" | cut -c1-12)"
      done
      echo "HALLAZGO en $f: el caso quedó en fuzz/casos/$f/hallazgo-* (el ctest fuzz_replay_${f#fuzz_} lo reproduce)" >&2
      hallazgos=$((hallazgos + 1))
    fi
  done
  [ "$hallazgos" -eq 0 ] || return 3
}

# The Debian package, built as Debian builds its own (dpkg-buildflags, hardened),
# into build-paquete; the .deb is copied here.
PAQUETES_DEB=(dpkg-dev librsvg2-bin lintian desktop-file-utils appstream)
construir_paquete() {  # $1: version, empty for the project's
  instalar_faltantes "${PAQUETES_DEB[@]}"
  local lanzador=()
  command -v ccache >/dev/null && lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S . -B build-paquete -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYM_TESTS=OFF -DGYM_PAQUETE=ON \
    -DCMAKE_INSTALL_PREFIX=/usr -DGYM_VERSION="${1:-}" "${lanzador[@]}" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
  cmake --build build-paquete -j "$JOBS"
  rm -f build-paquete/gimnasio_*.deb
  (cd build-paquete && cpack -G DEB >/dev/null)
  PAQUETE_DEB="$(ls build-paquete/gimnasio_*.deb)"
  cp "$PAQUETE_DEB" .
  PAQUETE_DEB="$(basename "$PAQUETE_DEB")"
  echo "Paquete: $PWD/$PAQUETE_DEB"
}

case "${1:-}" in
  run)
    instalar_faltantes
    # The two programs only: the test programs are built by "test".
    configurar build
    cmake --build build -j "$JOBS" --target ADMIN usuario
    cmake --install build --prefix "$CARPETA_PROGRAMAS" >/dev/null
    echo "Programas instalados en $CARPETA_PROGRAMAS"
    ( cd "$CARPETA_PROGRAMAS" && ./ADMIN & )
    ( cd "$CARPETA_PROGRAMAS" && ./usuario & )
    ;;
  test)
    # LibreOffice Calc reads the exported CSV back as a spreadsheet does (admin_planilla).
    PAQUETES_PRUEBA=(libreoffice-calc-nogui)
    if [ "${GYM_SIN_POSTGRESQL:-}" = 1 ]; then
      instalar_faltantes "${PAQUETES_PRUEBA[@]}"
    else
      instalar_faltantes postgresql openssl "${PAQUETES_PRUEBA[@]}"
    fi
    compilar build
    construir_paquete ""
    paquete/comprobar.sh "$PAQUETE_DEB"
    cd build
    if [ "${GYM_SIN_POSTGRESQL:-}" = 1 ]; then
      QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS"
    else
      # The server lives for the run only and is stopped even when a test fails.
      ../tests/servidor_postgresql.sh ejecutar --rapido -- bash -c \
        'GYM_PRUEBA_SERVIDOR="$PG_CONNINFO_SOCKET" QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$1"' \
        _ "$JOBS"
    fi
    ;;
  fuzz)
    instalar_faltantes clang libclang-rt-14-dev
    fuzzear
    ;;
  bench)
    shift
    if [ "${1:-}" = limpiar ]; then
      rm -rf build-bench/bench/datos
      exit 0
    fi
    instalar_faltantes xvfb x11-utils postgresql libqrencode-dev
    compilar build-bench -DGYM_BENCH=ON -DGYM_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
    # The DNI card's scan, the member card and the camera's codes (seconds).
    ./build-bench/bench/bench_tarjetas
    # A sign-in's password hash on two cores, as on a modest desk computer, and a change's row of the trail.
    taskset -c 0,1 ./build-bench/bench/bench_personal
    if [ "${1:-}" = rapido ]; then
      shift
      ./build-bench/bench/bench_gimnasio --rapido "$@"
      exit 0
    fi
    if [ "${1:-}" = pico ]; then
      shift
      bench/medir_pico.sh build-bench "$@"
      exit 0
    fi
    ./build-bench/bench/bench_gimnasio "$@"
    # Start-up to window and ADMIN's memory with the member list open, on the
    # chain's file (the working copy the benchmarks just used).
    bench/medir_arranque.sh build-bench
    rm -rf build-bench/bench/datos/trabajo
    # The door, the counts and the member list on a throwaway PostgreSQL server.
    bench/medir_postgresql.sh build-bench "$@"
    # The door's checks while ADMIN copies the large file (about 5 minutes).
    ./build-bench/bench/puerta_durante_copia
    rm -rf build-bench/bench/datos/trabajo
    # A chain's peak: 50 and 200 doors at once, alone and with a synchronous standby.
    bench/medir_pico.sh build-bench
    ;;
  paquete)
    construir_paquete "${2:-}"
    ;;
  *)
    echo "uso: $0 run|test|fuzz|bench|paquete [VERSIÓN]" >&2
    exit 2
    ;;
esac
