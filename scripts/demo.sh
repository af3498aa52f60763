#!/usr/bin/env bash
# Installs what is missing, builds into build/ and shows the command-line tool on the shipped examples.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
tool=build/tools/velconnect/velconnect
run() { printf '\n$ velconnect %s\n' "$*"; "$tool" "$@"; }
# A command that must fail as a handled failure (exit status 1), e.g. on a broken input file.
run_fails() {
    printf '\n$ velconnect %s   # exits with 1\n' "$*"
    local rc=0
    "$tool" "$@" || rc=$?
    [ "$rc" -eq 1 ] || { echo "demo: expected exit status 1, got $rc" >&2; exit 1; }
}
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
run functions --dialect sqlite --name FIND
run sql create-table examples/people.csv
run sql insert examples/people.csv --max-length 300
query="SELECT id, name, city, balance, score, born, last_seen, active FROM people ORDER BY id;"
printf '\n$ { velconnect sql create-table examples/people.csv && velconnect sql insert examples/people.csv --max-length 300; echo "%s"; } | sqlite3 -box :memory:\n' "$query"
{ "$tool" sql create-table examples/people.csv && "$tool" sql insert examples/people.csv --max-length 300; echo "$query"; } |
    sqlite3 -box :memory:
run sql split examples/initial.sql
run sql case 'x < 3' "'low'" 'x < 7' "'mid'" 'x = 7' "'mid'" "'high'"
run sql case --simple x 1 "'one'" 2 "'two'" 3 "'two'" "'many'" --shape balanced-iif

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
