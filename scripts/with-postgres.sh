#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL server and stops the server afterwards, whatever the command
# does. The server has its own data folder in a temporary folder, listens on 127.0.0.1 only (on a free
# port) and on a Unix socket in that folder, and has one password-protected role; as root, initdb and the
# server run as the unprivileged user nobody. The command finds the server in the environment:
#   VELCONNECT_PG_SERVER, VELCONNECT_PG_PORT, VELCONNECT_PG_DBNAME, VELCONNECT_PG_USER, VELCONNECT_PG_PASSWORD
# (and VELCONNECT_PG_SOCKET_DIR). Usage: scripts/with-postgres.sh COMMAND [ARGS...]
# (The tests skip when run without these variables, e.g. by ctest alone.)
set -euo pipefail

bin=${VELCONNECT_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "with-postgres: no PostgreSQL server binaries: scripts/setup.sh installs the package postgresql" >&2
    exit 1
fi

dir=$(mktemp -d /tmp/velconnect-pg.XXXXXX)
as_owner=()
if [ "$(id -u)" = 0 ]; then
    chown nobody:nogroup "$dir"
    as_owner=(runuser -u nobody --)
fi
stop() {
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap stop EXIT
trap "exit 130" INT TERM

password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
user=velconnect
printf '%s\n' "$password" >"$dir/pwfile"
[ -z "${as_owner[*]}" ] || chown nobody:nogroup "$dir/pwfile"
"${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U "$user" --pwfile="$dir/pwfile" --auth=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
rm -f "$dir/pwfile"

# A port picked at random can be taken by the time the server binds it: try a few.
started=
for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 30000))
    if "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off" \
        start >/dev/null 2>&1; then
        started=1
        break
    fi
done
if [ -z "$started" ]; then
    echo "with-postgres: the server did not start" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
fi

export VELCONNECT_PG_SERVER=127.0.0.1 VELCONNECT_PG_PORT=$port VELCONNECT_PG_DBNAME=postgres
export VELCONNECT_PG_USER=$user VELCONNECT_PG_PASSWORD=$password VELCONNECT_PG_SOCKET_DIR=$dir
echo "with-postgres: PostgreSQL $("$bin/postgres" -V | awk '{print $3}') on 127.0.0.1:$port" >&2
set +e
"$@"
status=$?
set -e
exit $status
