#!/usr/bin/env bash
# The door, the counts and the member list on PostgreSQL: a throwaway server
# (fsync on, as a gym's would be) started by the test suite's script, a
# database for each history, then bench_postgresql. The server is stopped and
# removed even when the run fails.
#   bench/medir_postgresql.sh CARPETA_DE_COMPILACION [--rapido] [--vueltas N] [Google Benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/.."
compilacion="$(readlink -f "$1")"; shift
tests/servidor_postgresql.sh ejecutar -- bash -c '
    set -euo pipefail
    for base in gimnasio_chico gimnasio_cadena; do
        "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 "$PG_SUPER_URI_SOCKET" \
            -c "CREATE DATABASE $base OWNER gimnasio ENCODING '\''UTF8'\'' TEMPLATE template0" >/dev/null
    done
    "$0" "$@"' "$compilacion/bench/bench_postgresql" "$@"
