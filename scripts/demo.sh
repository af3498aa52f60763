#!/usr/bin/env bash
# Installs what is missing, builds into build/ and shows the command-line tool on the shipped examples.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$PWD/build/tools/velconnect/velconnect
run() { printf '\n$ velconnect %s\n' "$*"; "$tool" "$@"; }
# A handled failure: shown with its exit status, which must be 1.
run_fails() {
    local status=0
    printf '\n$ velconnect %s\n' "$*"
    "$tool" "$@" || status=$?
    echo "(exit status $status)"
    [ "$status" = 1 ]
}

# The PostgreSQL part, run by scripts/with-postgres.sh beside a throw-away server (see the end).
if [ "${1:-}" = --postgres ]; then
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    printf 'class=postgres\nserver=%s\nport=%s\ndbname=%s\nusername=%s\npassword=%s\nsslmode=disable\n' \
        "$VELCONNECT_PG_SERVER" "$VELCONNECT_PG_PORT" "$VELCONNECT_PG_DBNAME" "$VELCONNECT_PG_USER" \
        "$VELCONNECT_PG_PASSWORD" >"$dir/connection.txt"
    sed 's/^password=.*/password=********/' "$dir/connection.txt" >"$dir/shown.txt"
    printf '\n$ cat connection.txt\n'
    cat "$dir/shown.txt"
    run functions --dialect postgres --name SPLIT
    run sql create-table examples/people.csv --dialect postgres
    run sql insert examples/people.csv --dialect postgres --max-length 400
    load=$("$tool" sql create-table examples/people.csv --dialect postgres &&
        "$tool" sql insert examples/people.csv --dialect postgres --max-length 400)
    sed 's/^password=.*/password=wrong-password/' "$dir/connection.txt" >"$dir/wrong.txt"
    cd "$dir"
    printf '\n$ velconnect query connection.txt "$(velconnect sql create-table ... && velconnect sql insert ...)"\n'
    "$tool" query connection.txt "$load"
    run query connection.txt "SELECT id, name, balance, score, born, last_seen, active FROM people ORDER BY id"
    run_fails --log-level error query wrong.txt "SELECT 1"
    run_fails --log-level error query connection.txt "SELECT * FROM people WHERE"
    run_fails --log-level error query --json connection.txt "SET statement_timeout = 100; SELECT pg_sleep(2)"
    exit 0
fi

scripts/setup.sh build >/dev/null
# Shows the first N lines of a longer output; the tool still has to succeed.
run_head() {
    local n=$1 out
    shift
    printf '\n$ velconnect %s | head -n %s\n' "$*" "$n"
    out=$("$tool" "$@")
    printf '%s\n' "$out" | sed -n "1,${n}p"
}

run --version
run functions --name COUNT
run functions --name USERNAME --json
run capabilities CAP_ODBC_BIND_FORCE_SIGNED 15 515
run capabilities CAP_CREATE_TEMP_TABLES --json
run odbc-report examples/odbc-limitations.tsv --data-source "Inventory DSN"
run odbc-report examples/odbc-limitations.tsv --data-source "Inventory DSN" --locale de_DE
run scrub --file examples/postgres-connection.txt
run scrub --json class=postgres server=db.example.internal username=analyst password=example-password-not-real
run scrub --transform legacy-normalize --file examples/postgres-connection.txt
run error-types --decode PathDoesNotExist
run --feature 0x0356242C=on --log-level error error-types --raise UnableToConnect --class postgres --driver-name "/opt/odbc/psqlodbcw.so PWD=hunter2"
run_head 6 strings --locale de_AT
run_head 7 strings --locale ja_JP --json

# The SQLite dialect: a CSV file becomes a table, loaded with length-bounded INSERT statements.
run functions --class sqlite --version 3.40 --name FIND
run sql create-table examples/people.csv
run sql insert examples/people.csv --class sqlite --version 3.40 --max-length 300
query="SELECT id, name, city, balance, score, born, last_seen, active FROM people ORDER BY id;"
printf '\n$ { velconnect sql create-table examples/people.csv && velconnect sql insert examples/people.csv --max-length 300; echo "%s"; } | sqlite3 -box :memory:\n' "$query"
{ "$tool" sql create-table examples/people.csv && "$tool" sql insert examples/people.csv --max-length 300; echo "$query"; } |
    sqlite3 -box :memory:
run sql split examples/initial.sql
run sql case 'x < 3' "'low'" 'x < 7' "'mid'" 'x = 7' "'mid'" "'high'"
run sql case --simple x 1 "'one'" 2 "'two'" 3 "'two'" "'many'" --shape balanced-iif

# Connection limits: built-in rules, then a limits file whose rules depend on the process kind.
run limits class=redshift server=cluster.example
run limits --config examples/connection-limits.xml --process-kind renderserver class=postgres server=warehouse.corp
run limits --config examples/connection-limits.xml --process-kind batchrunner class=postgres server=warehouse dbname=reporting --json
run_head 7 limits --config examples/connection-limits.xml --output

# A SQLite file opened through the protocol pool; its tables from the catalogue.
db=$(mktemp -d)/people.db
run sql load examples/people.csv "$db"
printf '\n$ sqlite3 -box people.db "SELECT id, name, balance, born, active FROM people ORDER BY id LIMIT 3"\n'
sqlite3 -box "$db" "SELECT id, name, balance, born, active FROM people ORDER BY id LIMIT 3"
run_fails sql load examples/people.csv "$db"
run tables "$db"
run tables "$db" --system --json
rm -rf "$(dirname "$db")"

# Dynamic connectors: the built-in list merged with a user's override list, list checks, cloud-file classes.
demo_data=$(mktemp -d)
trap 'rm -rf "$demo_data"' EXIT
mkdir -p "$demo_data/DynamicConnectors/Demo_1.0"
cp examples/connectors/ConnectorList_OVERRIDE.xml "$demo_data/DynamicConnectors/Demo_1.0/"
printf '\n# with XDG_DATA_HOME=%s holding DynamicConnectors/Demo_1.0/ConnectorList_OVERRIDE.xml' "$demo_data"
XDG_DATA_HOME=$demo_data run connectors --app-title Demo --product-version 1.0.3
run connectors check examples/connectors/ConnectorList_OVERRIDE.xml
run_fails connectors check examples/connectors/malformed-list.xml
run cloudfile cloudfile:googledrive-excel-direct --locale ja_JP
run --feature CloudFileOneDriveSharePoint=on cloudfile onedrivesharepoint --locale de_DE
run_head 8 cloudfile cloudfile:box-textscan.v2 --json

# The connection class registry: classes the modules registered, one class's answers, an unknown class.
run classes
run classes --server --json
run_head 12 class sqlite --version 3.40
run_head 6 class snowflake authentication=oauth
run federated scrub examples/federated-connection.xml
run federated scrub examples/federated-connection.xml --mask

# The PostgreSQL dialect and a real connection, beside a throw-away local server.
printf '\n# PostgreSQL: the same CSV loaded into a throw-away local server and queried through a connection file\n'
if ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
    scripts/with-postgres.sh scripts/demo.sh --postgres
else
    echo "(no PostgreSQL server on this machine: scripts/setup.sh installs the package postgresql)"
fi
