#!/usr/bin/env bash
# The tool's CREATE TABLE and INSERT statements for the sample CSV, run by the sqlite3 shell, give back the
# CSV's values; its initial-SQL split runs too; bad input fails with status 1.
set -euo pipefail
tool=$1
examples=$2
check() {
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$3" "$2"
        exit 1
    fi
}

got=$({ "$tool" sql create-table "$examples/people.csv" && "$tool" sql insert "$examples/people.csv" --max-length 200
        echo "SELECT id, quote(name), length(name), quote(city), quote(balance), printf('%!.17g', score),"
        echo "       quote(born), quote(last_seen), quote(active) FROM people ORDER BY id;"; } | sqlite3 :memory:)
expected=$(cat <<'END'
1|'O''Brien, Pat'|12|'Dublin'|-42|0.10000000000000001|'1980-02-29'|'2024-02-29 13:45:30'|1
2|'Zoë "Zo" Müller'|15|'Zürich'|9223372036854775807|3.1415926535897931|'1899-12-30'|'2024-01-01 00:00:00.125'|0
3|'山田 太郎'|5|'東京'|NULL|0.0|NULL|NULL|NULL
4|'two
lines'|10|NULL|-9223372036854775808|-2.5e-300|'2000-01-01'|'1970-01-01 00:00:00'|1
5|''|0|'Paris'|0|1.0e+300|'9999-12-31'|'2038-01-19 03:14:07'|0
END
)
check "csv round trip" "$(printf '%s' "$got" | tr -d '\r')" "$expected"

got=$("$tool" sql insert "$examples/people.csv" --max-length 200 | grep -c '^INSERT INTO')
check "bounded statements" "$got" "5"

got=$("$tool" sql split "$examples/initial.sql" | sqlite3 :memory:)
check "initial sql" "$got" "1"

status=0
printf 'a,b\n1\n' | "$tool" sql insert - --table t >/dev/null 2>&1 || status=$?
check "short row" "$status" "1"
status=0
"$tool" sql case a b >/dev/null 2>&1 || status=$?
check "case arguments" "$status" "1"
echo "tool round trip: ok"
