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
