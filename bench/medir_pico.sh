#!/usr/bin/env bash
# A chain's peak: a throwaway primary with its synchronous standby (fsync on,
# as a gym's would be, room for 200 doors' connections) started by the test
# suite's script, then pico_de_la_cadena. Both servers are stopped and removed
# even when the run fails.
#   bench/medir_pico.sh CARPETA_DE_COMPILACION [--rapido] [--segundos N]
set -euo pipefail
cd "$(dirname "$0")/.."
compilacion="$(readlink -f "$1")"; shift
tests/servidor_postgresql.sh ejecutar --espejo --conexiones 300 -- "$compilacion/bench/pico_de_la_cadena" "$@"
