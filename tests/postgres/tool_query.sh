#!/usr/bin/env bash
# velconnect query on the test server: the tool's PostgreSQL statements for the sample CSV load it, the rows
# come back, and failures are classified on one line without the password; SQLite files are queried too.
# The PostgreSQL part skips (77) without a server.
set -euo pipefail
tool=$1
examples=$2
check() {
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$3" "$2"
        exit 1
    fi
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# SQLite: rows of an existing file; a missing file is an error and is not created.
sqlite3 "$dir/db.sqlite" "CREATE TABLE t(a, b); INSERT INTO t VALUES (1, 'x'), (NULL, 'tab	here')"
printf 'class=sqlite\ndbname=%s\n' "$dir/db.sqlite" >"$dir/sqlite.txt"
check "sqlite rows" "$("$tool" query "$dir/sqlite.txt" "SELECT * FROM t")" "$(printf '1\tx\n\\N\ttab\\there')"
printf 'class=sqlite\ndbname=%s\n' "$dir/missing.sqlite" >"$dir/missing.txt"
status=0
"$tool" query "$dir/missing.txt" "SELECT 1" >/dev/null 2>&1 || status=$?
check "missing sqlite file" "$status:$(ls "$dir/missing.sqlite" 2>/dev/null)" "1:"

if [ -z "${VELCONNECT_PG_PORT:-}" ]; then
    echo "no PostgreSQL server: run the tests through scripts/with-postgres.sh"
    exit 77
fi
conn=$dir/connection.txt
printf 'class=postgres\nserver=%s\nport=%s\ndbname=%s\nusername=%s\npassword=%s\nsslmode=disable\n' \
    "$VELCONNECT_PG_SERVER" "$VELCONNECT_PG_PORT" "$VELCONNECT_PG_DBNAME" "$VELCONNECT_PG_USER" \
    "$VELCONNECT_PG_PASSWORD" >"$conn"
table=people_tool_$$
{ "$tool" sql create-table "$examples/people.csv" --dialect postgres --table "$table" &&
    "$tool" sql insert "$examples/people.csv" --dialect postgres --table "$table" --max-length 300; } |
    "$tool" query "$conn" - >/dev/null
got=$("$tool" query --json "$conn" "SELECT name, born, last_seen FROM $table WHERE id IN (2, 3) ORDER BY id")
check "json rows" "$(printf '%s' "$got" | tr -d ' \n')" \
    '{"columns":["name","born","last_seen"],"rows":[["Zoë\"Zo\"Müller","1899-12-30","2024-01-0100:00:00.125"],["山田太郎",null,null]]}'
got=$("$tool" query "$conn" "SELECT id, balance, score, active FROM $table WHERE id = 4; DROP TABLE $table")
check "rows of the last statement" "$got" ""
got=$("$tool" query "$conn" "SELECT 1 AS one, NULL AS nothing, E'a\\tb\\\\c' AS text")
check "escaped row" "$got" "$(printf 'one\tnothing\ttext\n1\t\\N\ta\\tb\\\\c')"

sed "s/^password=.*/password=planted-$$-secret/" "$conn" >"$dir/wrong.txt"
status=0
err=$("$tool" query "$dir/wrong.txt" "SELECT 1" 2>&1 >/dev/null) || status=$?
check "wrong password status" "$status" "1"
case "$err" in *"BadPassword at ConnectivityStage::CreateProtocol, SQLSTATE 28P01"*) ;; *) check "wrong password" "$err" "BadPassword ...";; esac
case "$err" in *"planted-$$-secret"*) check "password shown" "$err" "no password";; esac

status=0
err=$("$tool" query "$conn" "SELECT FROM WHERE" 2>&1 >/dev/null) || status=$?
check "syntax error status" "$status" "1"
case "$err" in *"QueryCompilation at ConnectivityStage::ExecuteQuery, SQLSTATE 42601"*) ;; *) check "syntax error" "$err" "QueryCompilation ...";; esac

printf 'class=mysql\n' >"$dir/other.txt"
status=0
"$tool" query "$dir/other.txt" "SELECT 1" >/dev/null 2>&1 || status=$?
check "unknown class" "$status" "1"
echo "tool query: ok"
