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
#   servidor_pg.sh matar CARPETA|ARCHIVO_ENV      SIGKILL every process of the primary at once,
#                                                 as a machine that loses power (keeps the folder)
#   servidor_pg.sh promover CARPETA|ARCHIVO_ENV   promote the standby (--espejo) to primary
#   servidor_pg.sh parar-espejo|arrancar-espejo CARPETA|ARCHIVO_ENV   stop / start the standby
#
# Opciones:
#   --rapido          fsync, synchronous_commit and full_page_writes off
#                     (a test server: a crash loses data, nothing else changes)
#   --zona-horaria Z  the server's TimeZone (default: the machine's)
#   --conexiones N    max_connections (default 100)
#   --tls             TLS with a certificate for localhost and 127.0.0.1, signed by a CA
#                     made for this server (openssl); PG_CA names the CA's certificate,
#                     PG_CA_AJENA another CA's, PG_CONNINFO_TLS a sslmode=verify-full connection
#   --espejo          also a standby on its own port, fed by streaming replication
#                     and named in the primary's synchronous_standby_names: a
#                     commit returns once it is on both (with --rapido too)
#
# Runs as root (the server then runs as the system user "postgres", or
# "gimnasio-pg" created on the spot when there is none, since PostgreSQL
# refuses to run as root) or as any normal user (the server runs as that user).
# The folder is made under $TMPDIR (or /tmp) and holds the data, the Unix
# socket, the log and servidor.env:
#   PG_URI_TCP, PG_URI_SOCKET         libpq URIs of the test role on its database (it owns the
#                                     database and may create roles: a door's or a desk's own)
#   PG_CONNINFO_TCP, PG_CONNINFO_SOCKET  the same as key=value strings
#   PG_HOST, PG_PORT, PG_SOCKET_DIR, PG_DB, PG_USER, PG_PASSWORD
#   PG_SUPER_URI_SOCKET               the superuser (creating databases, killing backends)
#   PG_CARPETA, PG_DATOS, PG_LOG, PG_BIN
#   PG_DETENER, PG_PARAR, PG_ARRANCAR commands that stop / pause / resume this server
#   PG_MATAR                          kills the primary (SIGKILL, every process)
# With --espejo, the standby's and both servers' together:
#   PG_ESPEJO_PORT, PG_ESPEJO_DATOS, PG_ESPEJO_LOG
#   PG_ESPEJO_CONNINFO_TCP             the standby alone (read-only until promoted)
#   PG_MULTI_CONNINFO_TCP, PG_MULTI_URI_TCP  both hosts, target_session_attrs=read-write:
#                                     libpq takes the one that accepts writes
#   PG_PROMOVER                       promotes the standby (pg_ctl promote)
#   PG_PARAR_ESPEJO, PG_ARRANCAR_ESPEJO  stop / start the standby (the primary then
#                                     waits at each commit while it is named)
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
    local rapido=0 zona="" espejo=0 conexiones=100 tls=0
    while [ $# -gt 0 ]; do
        case "$1" in
            --rapido) rapido=1 ;;
            --espejo) espejo=1 ;;
            --tls) tls=1 ;;
            --conexiones) conexiones="$2"; shift ;;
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
        echo "max_connections = $conexiones"
        echo "shared_buffers = 256MB"
        [ -n "$zona" ] && echo "timezone = '$zona'"
        if [ "$rapido" -eq 1 ]; then
            echo "fsync = off"
            # A synchronous standby is what the pair is for: its wait stays.
            [ "$espejo" -eq 1 ] || echo "synchronous_commit = off"
            echo "full_page_writes = off"
        fi
    } | como "$usuario" tee -a "$datos/postgresql.conf" >/dev/null
    [ "$tls" -eq 1 ] && preparar_tls "$usuario" "$carpeta" "$datos"

    local puerto
    puerto="$(arrancar_en_puerto_libre "$bin" "$usuario" "$datos" "$log")"

    PGPASSWORD="$super_clave" "$bin/psql" -X -q -v ON_ERROR_STOP=1 \
        "host=$carpeta port=$puerto dbname=postgres user=gimnasio_super" >/dev/null <<SQL
CREATE ROLE gimnasio LOGIN CREATEROLE PASSWORD '$clave';
CREATE DATABASE gimnasio OWNER gimnasio ENCODING 'UTF8' TEMPLATE template0;
SQL
    local env="$carpeta/servidor.env"
    local puerto_espejo=""
    if [ "$espejo" -eq 1 ]; then
        puerto_espejo="$(iniciar_espejo "$bin" "$usuario" "$carpeta" "$puerto" "$super_clave")"
    fi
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
PG_MATAR='$SCRIPT matar $carpeta'
ENV
    )
    if [ "$tls" -eq 1 ]; then
        (umask 077; cat >>"$env" <<ENV
PG_CA='$carpeta/tls/ca.crt'
PG_CA_AJENA='$carpeta/tls/ajena.crt'
PG_CONNINFO_TLS='host=localhost port=$puerto dbname=gimnasio user=gimnasio password=$clave sslmode=verify-full sslrootcert=$carpeta/tls/ca.crt'
ENV
        )
    fi
    if [ -n "$puerto_espejo" ]; then
        (umask 077; cat >>"$env" <<ENV
PG_ESPEJO_PORT='$puerto_espejo'
PG_ESPEJO_DATOS='$carpeta/espejo'
PG_ESPEJO_LOG='$carpeta/espejo.log'
PG_ESPEJO_CONNINFO_TCP='host=127.0.0.1 port=$puerto_espejo dbname=gimnasio user=gimnasio password=$clave'
PG_MULTI_CONNINFO_TCP='host=127.0.0.1,127.0.0.1 port=$puerto,$puerto_espejo dbname=gimnasio user=gimnasio password=$clave target_session_attrs=read-write'
PG_MULTI_URI_TCP='postgresql://gimnasio:$clave@127.0.0.1:$puerto,127.0.0.1:$puerto_espejo/gimnasio?target_session_attrs=read-write'
PG_PROMOVER='$SCRIPT promover $carpeta'
PG_PARAR_ESPEJO='$SCRIPT parar-espejo $carpeta'
PG_ARRANCAR_ESPEJO='$SCRIPT arrancar-espejo $carpeta'
ENV
        )
    fi
    # Readable by the caller only; when root made it for another user's server the server needs none of it.
    trap - EXIT
    echo "$env"
}

# A CA of this server's own, the server's certificate it signs (for localhost
# and 127.0.0.1), and another CA that signed nothing here, for a client that
# trusts the wrong one; the server then takes only TLS connections over TCP.
preparar_tls() {  # $1 user, $2 folder, $3 data folder
    local usuario="$1" tls="$2/tls" datos="$3"
    mkdir -p "$tls"
    command -v openssl >/dev/null 2>&1 || fallar "falta openssl (apt-get install openssl)"
    {
        openssl req -x509 -new -nodes -days 2 -subj "/CN=gimnasio-prueba-ca" -keyout "$tls/ca.key" -out "$tls/ca.crt"
        openssl req -x509 -new -nodes -days 2 -subj "/CN=otra-ca" -keyout "$tls/ajena.key" -out "$tls/ajena.crt"
        openssl req -new -nodes -subj "/CN=localhost" -keyout "$tls/servidor.key" -out "$tls/servidor.csr"
        printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >"$tls/extension.cnf"
        openssl x509 -req -in "$tls/servidor.csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" -CAcreateserial \
            -days 2 -extfile "$tls/extension.cnf" -out "$tls/servidor.crt"
    } >"$2/openssl.log" 2>&1 || { cat "$2/openssl.log" >&2; fallar "no se pudo hacer el certificado"; }
    chmod 644 "$tls"/*.crt
    chmod 600 "$tls"/*.key
    [ "$(id -u)" -eq 0 ] && chown -R "$usuario" "$tls"
    {
        echo "ssl = on"
        echo "ssl_cert_file = '$tls/servidor.crt'"
        echo "ssl_key_file = '$tls/servidor.key'"
    } | como "$usuario" tee -a "$datos/postgresql.conf" >/dev/null
    como "$usuario" sed -i 's/^host\(\s\)/hostssl\1/' "$datos/pg_hba.conf"
}

# Starts the server of a data folder on a free port, trying another when one is taken meanwhile; prints the port.
arrancar_en_puerto_libre() {  # $1 bin, $2 user, $3 data folder, $4 log
    local bin="$1" usuario="$2" datos="$3" log="$4" puerto intento
    for intento in 1 2 3 4 5; do
        puerto="$(puerto_candidato)"
        if como "$usuario" "$bin/pg_ctl" -D "$datos" -l "$log" -w -t 60 -o "-p $puerto" start >/dev/null 2>&1; then
            echo "$puerto"; return
        fi
        grep -q "could not bind\|Address already in use\|could not create any TCP/IP sockets" "$log" 2>/dev/null \
            || { tail -n 20 "$log" >&2; fallar "el servidor no arrancó"; }
    done
    fallar "el servidor no arrancó: puertos ocupados"
}

# The standby: a base backup of the primary taken over TCP by a replication
# role, started read-only and streaming from the primary under the name
# "espejo"; once it streams, the primary waits for it at every commit. Its
# replication slot keeps on the primary the log it has not received, so that
# a standby stopped for a while (parar-espejo) catches up when it starts.
# Prints the standby's port.
iniciar_espejo() {  # $1 bin, $2 user, $3 folder, $4 primary's port, $5 superuser's password
    local bin="$1" usuario="$2" carpeta="$3" puerto="$4" super_clave="$5"
    local espejo="$carpeta/espejo" clave_replica pgpass="$carpeta/.pgpass_replica"
    clave_replica="$(contrasena_aleatoria)"
    PGPASSWORD="$super_clave" "$bin/psql" -X -q -v ON_ERROR_STOP=1 \
        "host=$carpeta port=$puerto dbname=postgres user=gimnasio_super" >/dev/null <<SQL
CREATE ROLE gimnasio_replica REPLICATION LOGIN PASSWORD '$clave_replica';
SQL
    # The standby's password for the primary, in a file only the server's user reads.
    (umask 077; printf '127.0.0.1:%s:*:gimnasio_replica:%s\n' "$puerto" "$clave_replica" >"$pgpass")
    [ "$(id -u)" -eq 0 ] && chown "$usuario" "$pgpass"
    como "$usuario" env PGPASSFILE="$pgpass" "$bin/pg_basebackup" -h 127.0.0.1 -p "$puerto" -U gimnasio_replica \
        -D "$espejo" -X stream -C -S espejo --checkpoint=fast --no-sync -w >"$carpeta/pg_basebackup.log" 2>&1 \
        || { cat "$carpeta/pg_basebackup.log" >&2; fallar "no se pudo copiar el primario para el espejo"; }
    como "$usuario" touch "$espejo/standby.signal"
    {
        echo "primary_conninfo = 'host=127.0.0.1 port=$puerto user=gimnasio_replica passfile=$pgpass application_name=espejo'"
        echo "primary_slot_name = 'espejo'"
    } | como "$usuario" tee -a "$espejo/postgresql.conf" >/dev/null
    local puerto_espejo
    puerto_espejo="$(arrancar_en_puerto_libre "$bin" "$usuario" "$espejo" "$carpeta/espejo.log")"
    # Synchronous from here: the standby is named only once it streams, so
    # that nothing before waits for a standby that is not there yet.
    PGPASSWORD="$super_clave" "$bin/psql" -X -q -v ON_ERROR_STOP=1 \
        "host=$carpeta port=$puerto dbname=postgres user=gimnasio_super" >/dev/null <<SQL
ALTER SYSTEM SET synchronous_standby_names = 'espejo';
SELECT pg_reload_conf();
SQL
    local i estado=""
    for i in $(seq 1 300); do
        estado="$(PGPASSWORD="$super_clave" "$bin/psql" -X -At \
            "host=$carpeta port=$puerto dbname=postgres user=gimnasio_super" \
            -c "SELECT sync_state FROM pg_stat_replication WHERE application_name = 'espejo' AND state = 'streaming'")"
        [ "$estado" = sync ] && break
        sleep 0.1
    done
    [ "$estado" = sync ] || { tail -n 20 "$carpeta/espejo.log" >&2; fallar "el espejo no quedó sincrónico"; }
    echo "$puerto_espejo"
}

# Every process of the primary, stopped first and then killed, so that none
# of them writes or answers after the first is gone: a machine that loses power.
cmd_matar() {
    leer_env "$1"
    local principal pids
    principal="$(head -n 1 "$PG_DATOS/postmaster.pid" 2>/dev/null || true)"
    [ -n "$principal" ] || fallar "el primario no está en marcha"
    pids="$principal $(ps -o pid= --ppid "$principal" | tr '\n' ' ')"
    # shellcheck disable=SC2086
    kill -STOP $pids 2>/dev/null || true
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    local i
    # Gone, or a zombie that its parent has not reaped yet: nothing runs.
    for i in $(seq 1 200); do
        [ "$(awk '{print $3}' "/proc/$principal/stat" 2>/dev/null || echo X)" = Z ] && return 0
        kill -0 "$principal" 2>/dev/null || return 0
        sleep 0.01
    done
    fallar "el primario sigue en marcha"
}

cmd_promover() {
    leer_env "$1"
    [ -n "${PG_ESPEJO_DATOS:-}" ] || fallar "este servidor no tiene espejo (--espejo)"
    como "$PG_USUARIO_SERVIDOR" "$PG_BIN/pg_ctl" -D "$PG_ESPEJO_DATOS" -w -t 60 promote >/dev/null
}

cmd_parar_espejo() {
    leer_env "$1"
    [ -n "${PG_ESPEJO_DATOS:-}" ] || fallar "este servidor no tiene espejo (--espejo)"
    como "$PG_USUARIO_SERVIDOR" "$PG_BIN/pg_ctl" -D "$PG_ESPEJO_DATOS" -m fast -w -t 60 stop >/dev/null
}

cmd_arrancar_espejo() {
    leer_env "$1"
    [ -n "${PG_ESPEJO_DATOS:-}" ] || fallar "este servidor no tiene espejo (--espejo)"
    como "$PG_USUARIO_SERVIDOR" "$PG_BIN/pg_ctl" -D "$PG_ESPEJO_DATOS" -l "$PG_ESPEJO_LOG" -w -t 60 \
        -o "-p $PG_ESPEJO_PORT" start >/dev/null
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
    local datos
    for datos in "$carpeta/datos" "$carpeta/espejo"; do
        [ -f "$datos/postmaster.pid" ] || continue
        if ! como "$usuario" "$bin/pg_ctl" -D "$datos" -m immediate -w -t 30 stop >/dev/null 2>&1; then
            # Still there: end our own postmaster (its pid is the first line of its pid file).
            local pid
            pid="$(head -n 1 "$datos/postmaster.pid" 2>/dev/null || true)"
            [ -n "$pid" ] && kill -QUIT "$pid" 2>/dev/null || true
            sleep 1
        fi
    done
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
    matar) shift; cmd_matar "${1:?falta la carpeta}" ;;
    promover) shift; cmd_promover "${1:?falta la carpeta}" ;;
    parar-espejo) shift; cmd_parar_espejo "${1:?falta la carpeta}" ;;
    arrancar-espejo) shift; cmd_arrancar_espejo "${1:?falta la carpeta}" ;;
    arrancar) shift; cmd_arrancar "${1:?falta la carpeta}" ;;
    ejecutar) shift; cmd_ejecutar "$@" ;;
    *) echo "uso: $0 ejecutar [--rapido] [--tls] [--espejo] [--conexiones N] [--zona-horaria Z] -- ORDEN... | iniciar [...] | detener|parar|arrancar|matar|promover|parar-espejo|arrancar-espejo CARPETA" >&2; exit 2 ;;
esac
