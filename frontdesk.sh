#!/usr/bin/env bash
# One entry point for the gym front desk:
#   ./frontdesk.sh run    installs what is missing, builds, installs both programs
#                         into ./gimnasio and starts the front desk (ADMIN and usuario)
#   ./frontdesk.sh test   installs what is missing, builds and runs the whole test suite
#   ./frontdesk.sh bench  installs what is missing, builds and runs the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

PAQUETES=(build-essential cmake pkg-config qt6-base-dev libsqlitecpp-dev libsqlite3-dev libbenchmark-dev
          clang libclang-rt-14-dev fonts-dejavu-core fonts-liberation2 fonts-noto-color-emoji)
CARPETA_PROGRAMAS="${CARPETA_PROGRAMAS:-$PWD/gimnasio}"
JOBS="$(nproc 2>/dev/null || echo 2)"

instalar_faltantes() {
  local faltan=()
  for p in "${PAQUETES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
  done
  [ ${#faltan[@]} -eq 0 ] && return 0
  echo "Instalando: ${faltan[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${faltan[@]}"
}

compilar() {  # $1: build folder, rest: cmake options
  local carpeta="$1"; shift
  cmake -S . -B "$carpeta" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$carpeta" -j "$JOBS"
}

case "${1:-}" in
  run)
    instalar_faltantes
    compilar build
    cmake --install build --prefix "$CARPETA_PROGRAMAS" >/dev/null
    echo "Programas instalados en $CARPETA_PROGRAMAS"
    ( cd "$CARPETA_PROGRAMAS" && ./ADMIN & )
    ( cd "$CARPETA_PROGRAMAS" && ./usuario & )
    ;;
  test)
    instalar_faltantes
    compilar build
    cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS"
    ;;
  bench)
    instalar_faltantes
    compilar build-bench -DGYM_BENCH=ON -DGYM_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
    shift
    ./build-bench/bench/bench_gimnasio "$@"
    ;;
  *)
    echo "uso: $0 run|test|bench" >&2
    exit 2
    ;;
esac
