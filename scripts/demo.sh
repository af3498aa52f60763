#!/usr/bin/env bash
# Installs what is missing, builds into build/ and shows the command-line tool on the shipped examples.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
tool=build/tools/velconnect/velconnect
run() { printf '\n$ velconnect %s\n' "$*"; "$tool" "$@"; }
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
