#!/usr/bin/env bash
# Installs what is missing, builds into build/ and shows the command-line tool on the shipped examples.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
tool=build/tools/velconnect/velconnect
run() { printf '\n$ velconnect %s\n' "$*"; "$tool" "$@"; }

run --version
run functions --name COUNT
run functions --name USERNAME --json
run error-types --decode PathDoesNotExist
run --feature 0x0356242C=on --log-level error error-types --raise UnableToConnect --class postgres --driver-name "/opt/odbc/psqlodbcw.so PWD=hunter2"
run strings --locale de_AT | head -n 6
run strings --locale ja_JP --json | head -n 7
