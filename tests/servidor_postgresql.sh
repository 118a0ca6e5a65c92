#!/usr/bin/env bash
# A throwaway PostgreSQL server for tests and measurements.
#
#   servidor_pg.sh ejecutar [opciones] -- ORDEN [ARG...]
#       starts a server, runs ORDEN with the PG_* variables of the env file
#       exported, then always stops the server and removes its folder (also on
#       a failing ORDEN, Ctrl-C or TERM). Exits with ORDEN's status.
#   servidor_pg.sh iniciar [opciones]
#       starts a server and prints the path of its env file (last line of
#       standard output). The server keeps running until:
#   servidor_pg.sh detener CARPETA|ARCHIVO_ENV
#       stops it (fast shutdown) and removes the folder.
#   servidor_pg.sh parar CARPETA|ARCHIVO_ENV      stop, keep the folder (a "lost server")
#   servidor_pg.sh arrancar CARPETA|ARCHIVO_ENV   start it again on the same port and socket
#
# Opciones:
#   --rapido          fsync, synchronous_commit and full_page_writes off
#                     (a test server: a crash loses data, nothing else changes)
#   --zona-horaria Z  the server's TimeZone (default: the machine's)
#
# Runs as root (the server then runs as the system user "postgres", or
# "gimnasio-pg" created on the spot when there is none, since PostgreSQL
# refuses to run as root) or as any normal user (the server runs as that user).
# The folder is made under $TMPDIR (or /tmp) and holds the data, the Unix
# socket, the log and servidor.env:
#   PG_URI_TCP, PG_URI_SOCKET         libpq URIs of the test role on its database
#   PG_CONNINFO_TCP, PG_CONNINFO_SOCKET  the same as key=value strings
#   PG_HOST, PG_PORT, PG_SOCKET_DIR, PG_DB, PG_USER, PG_PASSWORD
#   PG_SUPER_URI_SOCKET               the superuser (creating databases, killing backends)
#   PG_CARPETA, PG_DATOS, PG_LOG, PG_BIN
#   PG_DETENER, PG_PARAR, PG_ARRANCAR commands that stop / pause / resume this server
set -euo pipefail

SCRIPT="$(readlink -f "$0")"

fallar() { echo "servidor_pg: $*" >&2; exit 1; }

buscar_binarios() {
    if [ -n "${PG_BIN:-}" ] && [ -x "$PG_BIN/pg_ctl" ]; then echo "$PG_BIN"; return; fi
    local d
    d="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
    [ -n "$d" ] && [ -x "$d/pg_ctl" ] && { echo "$d"; return; }
    command -v pg_ctl >/dev/null 2>&1 && { dirname "$(command -v pg_ctl)"; return; }
    fallar "no se encontró PostgreSQL (apt-get install postgresql)"
}

# The user the server runs as: ourselves, or an unprivileged one when we are root.
usuario_servidor() {
    if [ "$(id -u)" -ne 0 ]; then id -un; return; fi
    if id postgres >/dev/null 2>&1; then echo postgres; return; fi
    if ! id gimnasio-pg >/dev/null 2>&1; then
        useradd --system --user-group --no-create-home --home-dir /nonexistent \
            --shell /usr/sbin/nologin gimnasio-pg >/dev/null
    fi
    echo gimnasio-pg
}

# Runs a command as the server's user (from a folder that user can enter).
como() {  # $1 user, rest: command
    local u="$1"; shift
    if [ "$(id -u)" -eq 0 ] && [ "$u" != root ]; then
        (cd / && runuser -u "$u" -- "$@")
    else
        (cd / && "$@")
    fi
}

# A port nobody listens on now; the start retries with another if it is taken meanwhile.
puerto_candidato() {
    local p i
    for i in $(seq 1 50); do
        p=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return; fi
    done
    fallar "no se encontró un puerto libre"
}

contrasena_aleatoria() { head -c 64 /dev/urandom | od -An -tx1 | tr -d ' \n' | head -c 32; }

leer_env() {  # $1: folder or env file
    local f="$1"
    [ -d "$f" ] && f="$f/servidor.env"
    [ -f "$f" ] || fallar "no existe $f"
    # shellcheck disable=SC1090
    . "$f"
}

cmd_iniciar() {
    local rapido=0 zona=""
    while [ $# -gt 0 ]; do
        case "$1" in
            --rapido) rapido=1 ;;
            --zona-horaria) zona="$2"; shift ;;
            *) fallar "opción desconocida: $1" ;;
        esac
        shift
    done
    local bin usuario carpeta
    bin="$(buscar_binarios)"
    usuario="$(usuario_servidor)"
    carpeta="$(mktemp -d "${TMPDIR:-/tmp}/gimnasio-pg.XXXXXX")"
    chmod 755 "$carpeta"
    if [ "$(id -u)" -eq 0 ]; then
        chown "$usuario" "$carpeta"
        if ! como "$usuario" test -w "$carpeta"; then  # a TMPDIR the server's user cannot reach
            rm -rf "$carpeta"
            carpeta="$(mktemp -d /tmp/gimnasio-pg.XXXXXX)"
            chmod 755 "$carpeta"; chown "$usuario" "$carpeta"
        fi
    fi
    # From here on, anything that fails removes what was made.
    CARPETA_SERVIDOR="$carpeta"
    trap 'set +e; cmd_detener "$CARPETA_SERVIDOR" >/dev/null 2>&1' EXIT
    local datos="$carpeta/datos" log="$carpeta/servidor.log"
    local super_clave clave
    super_clave="$(contrasena_aleatoria)"
    clave="$(contrasena_aleatoria)"
    local archivo_super="$carpeta/.super"
    (umask 077; printf '%s\n' "$super_clave" >"$archivo_super")
    [ "$(id -u)" -eq 0 ] && chown "$usuario" "$archivo_super"
    como "$usuario" "$bin/initdb" -D "$datos" -U gimnasio_super --pwfile="$archivo_super" \
        --auth-local=scram-sha-256 --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync \
        >"$carpeta/initdb.log" 2>&1 || { cat "$carpeta/initdb.log" >&2; false; }
    rm -f "$archivo_super"
    {
        echo "listen_addresses = '127.0.0.1'"
        echo "unix_socket_directories = '$carpeta'"
        echo "max_connections = 100"
        echo "shared_buffers = 256MB"
        [ -n "$zona" ] && echo "timezone = '$zona'"
        if [ "$rapido" -eq 1 ]; then
            echo "fsync = off"
            echo "synchronous_commit = off"
            echo "full_page_writes = off"
        fi
    } | como "$usuario" tee -a "$datos/postgresql.conf" >/dev/null

    local puerto="" intento
    for intento in 1 2 3 4 5; do
        puerto="$(puerto_candidato)"
        if como "$usuario" "$bin/pg_ctl" -D "$datos" -l "$log" -w -t 60 -o "-p $puerto" start >/dev/null 2>&1; then
            break
        fi
        grep -q "could not bind\|Address already in use\|could not create any TCP/IP sockets" "$log" 2>/dev/null \
            || { tail -n 20 "$log" >&2; fallar "el servidor no arrancó"; }
        puerto=""
    done
    [ -n "$puerto" ] || fallar "el servidor no arrancó: puertos ocupados"

    PGPASSWORD="$super_clave" "$bin/psql" -X -q -v ON_ERROR_STOP=1 \
        "host=$carpeta port=$puerto dbname=postgres user=gimnasio_super" >/dev/null <<SQL
CREATE ROLE gimnasio LOGIN PASSWORD '$clave';
CREATE DATABASE gimnasio OWNER gimnasio ENCODING 'UTF8' TEMPLATE template0;
SQL
    local env="$carpeta/servidor.env"
    (umask 077; cat >"$env" <<ENV
PG_CARPETA='$carpeta'
PG_DATOS='$datos'
PG_LOG='$log'
PG_BIN='$bin'
PG_USUARIO_SERVIDOR='$usuario'
PG_HOST='127.0.0.1'
PG_PORT='$puerto'
PG_SOCKET_DIR='$carpeta'
PG_DB='gimnasio'
PG_USER='gimnasio'
PG_PASSWORD='$clave'
PG_URI_TCP='postgresql://gimnasio:$clave@127.0.0.1:$puerto/gimnasio'
PG_URI_SOCKET='postgresql://gimnasio:$clave@/gimnasio?host=$carpeta&port=$puerto'
PG_CONNINFO_TCP='host=127.0.0.1 port=$puerto dbname=gimnasio user=gimnasio password=$clave'
PG_CONNINFO_SOCKET='host=$carpeta port=$puerto dbname=gimnasio user=gimnasio password=$clave'
PG_SUPER_URI_SOCKET='postgresql://gimnasio_super:$super_clave@/postgres?host=$carpeta&port=$puerto'
PG_DETENER='$SCRIPT detener $carpeta'
PG_PARAR='$SCRIPT parar $carpeta'
PG_ARRANCAR='$SCRIPT arrancar $carpeta'
ENV
    )
    # Readable by the caller only; when root made it for another user's server the server needs none of it.
    trap - EXIT
    echo "$env"
}

cmd_parar() {
    leer_env "$1"
    como "$PG_USUARIO_SERVIDOR" "$PG_BIN/pg_ctl" -D "$PG_DATOS" -m fast -w -t 60 stop >/dev/null
}

cmd_arrancar() {
    leer_env "$1"
    como "$PG_USUARIO_SERVIDOR" "$PG_BIN/pg_ctl" -D "$PG_DATOS" -l "$PG_LOG" -w -t 60 -o "-p $PG_PORT" start >/dev/null
}

cmd_detener() {
    local carpeta="$1"
    [ -f "$carpeta" ] && carpeta="$(dirname "$carpeta")"
    case "$carpeta" in */gimnasio-pg.*) ;; *) fallar "no es una carpeta de este script: $carpeta" ;; esac
    [ -d "$carpeta" ] || return 0
    local bin usuario
    bin="$(buscar_binarios)"
    usuario="$(stat -c %U "$carpeta")"
    if [ -f "$carpeta/datos/postmaster.pid" ]; then
        if ! como "$usuario" "$bin/pg_ctl" -D "$carpeta/datos" -m immediate -w -t 30 stop >/dev/null 2>&1; then
            # Still there: end our own postmaster (its pid is the first line of its pid file).
            local pid
            pid="$(head -n 1 "$carpeta/datos/postmaster.pid" 2>/dev/null || true)"
            [ -n "$pid" ] && kill -QUIT "$pid" 2>/dev/null || true
            sleep 1
        fi
    fi
    rm -rf "$carpeta"
}

cmd_ejecutar() {
    local opciones=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do opciones+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    [ $# -gt 0 ] || fallar "falta la orden a ejecutar"
    local env
    env="$(cmd_iniciar "${opciones[@]+"${opciones[@]}"}" | tail -n 1)"
    CARPETA_SERVIDOR="$(dirname "$env")"
    trap 'estado_salida=$?; set +e; cmd_detener "$CARPETA_SERVIDOR"; exit $estado_salida' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    set -a
    leer_env "$env"
    PG_ENV="$env"
    set +a
    local estado=0
    "$@" || estado=$?
    return "$estado"
}

case "${1:-}" in
    iniciar) shift; cmd_iniciar "$@" ;;
    detener) shift; cmd_detener "${1:?falta la carpeta}" ;;
    parar) shift; cmd_parar "${1:?falta la carpeta}" ;;
    arrancar) shift; cmd_arrancar "${1:?falta la carpeta}" ;;
    ejecutar) shift; cmd_ejecutar "$@" ;;
    *) echo "uso: $0 ejecutar [--rapido] [--zona-horaria Z] -- ORDEN... | iniciar [...] | detener|parar|arrancar CARPETA" >&2; exit 2 ;;
esac
