#!/usr/bin/env bash
# Usage: tool_input.sh VELCONNECT SQLITE3
# The tool on awkward input, as a user gives it: files with blanks, control characters, NUL bytes or another
# encoding, directories in place of files, odd CSV headers, empty tables and long Windows texts. Each case
# checks the exit status and what reaches standard output and standard error.
set -euo pipefail
tool=$1
sqlite=$2
. "$(dirname "$0")/support.sh"
# run STATUS NAME ARGS...: runs the tool, output in $work/out and $work/err, and checks the exit status.
run() {
    local want=$1 name=$2 status=0
    shift 2
    "$tool" "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = "$want" ] || fail "$name: exit status $status, expected $want"
}
has() { grep -qF -- "$2" "$work/$1"; }
lacks() { ! grep -qF -- "$2" "$work/$1"; }

# scrub: a key with blanks around it, or in another letter case, still names a credential.
while IFS= read -r line; do
    printf 'class=postgres\n%b\n' "$line" >"$work/conn.txt"
    for transform in scrub-quill-connection legacy-normalize; do
        for format in "" --json; do
            run 0 "scrub '$line' $transform $format" scrub --transform "$transform" --file "$work/conn.txt" $format
            lacks out S3CRET || fail "scrub '$line' $transform $format: secret printed"
        done
    done
done <<'END'
password = S3CRET
 password=S3CRET
password\t=S3CRET
access-token = S3CRET
Password=S3CRET
ACCESS-TOKEN=S3CRET
  Refresh-Token  =  S3CRET  
END
printf 'class=postgres\nnote = a\tb\033[2J\r\n' >"$work/conn.txt"
run 0 "scrub control characters" scrub --transform legacy-normalize --file "$work/conn.txt"
has out 'note=a\tb\x1B[2J' || fail "scrub control characters: not shown escaped"
[ "$(tr -d '\n' <"$work/out" | tr -d '[:print:]' | wc -c)" = 0 ] || fail "scrub control characters: raw in output"
run 1 "scrub --file on a directory" scrub --file "$work"
has err "directory" || fail "scrub --file on a directory: no reason"
run 1 "scrub --file on an empty file" scrub --file /dev/null
has err "no attributes" || fail "scrub --file on an empty file: no reason"
run 1 "scrub --file on a missing file" scrub --file "$work/none.txt"
has err "No such file" || fail "scrub --file on a missing file: no reason"
printf 'class=postgres\nuser=M\xfcller\n' >"$work/latin1.txt"
run 1 "scrub of a Latin-1 file" scrub --file "$work/latin1.txt"
has err "latin1.txt:2:7: not UTF-8" || fail "scrub of a Latin-1 file: line and column not named"
run 0 "scrub of a Latin-1 file with --encoding" scrub --file "$work/latin1.txt" --encoding latin1
has out "user=Müller" || fail "scrub of a Latin-1 file with --encoding: value changed"

# Files with a NUL byte or invalid UTF-8 are refused, naming the line; nothing is loaded short.
printf 'a\nx\0y\nlonger\n' >"$work/nul.csv"
run 1 "sql insert with a NUL" sql insert "$work/nul.csv"
has err "nul.csv:2:2: a NUL byte" || fail "sql insert with a NUL: line not named"
[ -s "$work/out" ] && fail "sql insert with a NUL: wrote statements"
status=0
"$tool" sql insert - --table t <"$work/nul.csv" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] && has err "standard input:2:2: a NUL byte" || fail "sql insert with a NUL from standard input"
printf 'SELECT 1;\nSELECT 2\0;\n' >"$work/nul.sql"
run 1 "sql split with a NUL" sql split "$work/nul.sql"
has err "nul.sql:2:9: a NUL byte" || fail "sql split with a NUL: line not named"
printf 'name\nM\xfcller\n' >"$work/latin1.csv"
run 1 "sql insert of Latin-1" sql insert "$work/latin1.csv"
has err "latin1.csv:2:2: not UTF-8 (byte 0xFC)" || fail "sql insert of Latin-1: line and byte not named"
run 0 "sql insert of Latin-1 with --encoding" sql insert "$work/latin1.csv" --encoding latin1
has out "'Müller'" || fail "sql insert of Latin-1 with --encoding: value changed"
printf '\xef\xbb\xbfname\nx\n' >"$work/bom.csv"
run 0 "a UTF-8 signature before the header" sql create-table "$work/bom.csv"
has out '"name" NVARCHAR(1)' || fail "a UTF-8 signature before the header: kept in the name"

# Header names that differ only in letter case are one name to SQLite.
printf 'Name,NAME\n1,2\n' >"$work/case.csv"
run 1 "header names differing in case" sql create-table "$work/case.csv"
has err "Name and NAME" || fail "header names differing in case: both not named"

# A header and no rows: an empty table, and no INSERT.
printf 'a,b\n' >"$work/empty.csv"
run 0 "insert of a header-only file" sql insert "$work/empty.csv"
[ -s "$work/out" ] && fail "insert of a header-only file: wrote something"
run 0 "insert of a header-only file, JSON" sql insert "$work/empty.csv" --json
has out '"rows": 0' || fail "insert of a header-only file, JSON: rows not 0"
got=$({ "$tool" sql create-table "$work/empty.csv" && "$tool" sql insert "$work/empty.csv"
        echo "SELECT COUNT(*) FROM empty;"; } | "$sqlite" -bail :memory: 2>&1) || true
[ "$got" = 0 ] || fail "README pipeline on a header-only file: got '$got'"

# One transaction around the INSERT statements unless asked otherwise.
printf 'n\n1\n2\n3\n' >"$work/n.csv"
run 0 "insert in a transaction" sql insert "$work/n.csv" --max-length 40
[ "$(head -n 1 "$work/out")" = "BEGIN;" ] && [ "$(tail -n 1 "$work/out")" = "COMMIT;" ] ||
    fail "insert in a transaction: no BEGIN ... COMMIT"
[ "$(grep -c '^INSERT INTO' "$work/out")" -gt 1 ] || fail "insert in a transaction: expected several statements"
run 0 "insert without a transaction" sql insert "$work/n.csv" --no-transaction
has out "BEGIN" && fail "insert without a transaction: BEGIN written"
run 0 "insert in a transaction, JSON" sql insert "$work/n.csv" --json
has out '"BEGIN"' && has out '"COMMIT"' || fail "insert in a transaction, JSON: BEGIN and COMMIT not listed"

# Statements are printed as they are complete, yet exactly as a whole document would be: the JSON form is
# the JSON that lists the text form's statements, and the column types come from every row of the file.
printf 'n,s\n2000-01-01,a\n2000-01-02 03:04:05,b\n' >"$work/typed.csv"
run 0 "streamed insert" sql insert "$work/typed.csv" --max-length 1
expected=$(printf '%s\n' 'BEGIN;' 'INSERT INTO "typed" ("n", "s")' "VALUES	('2000-01-01 00:00:00', 'a');" \
    'INSERT INTO "typed" ("n", "s")' "VALUES	('2000-01-02 03:04:05', 'b');" 'COMMIT;')
[ "$(cat "$work/out")" = "$expected" ] || fail "streamed insert: the first row not written as a date and time"
run 0 "streamed insert, JSON" sql insert "$work/typed.csv" --max-length 1 --json
/usr/bin/python3 - "$work/out" <<'PY' || fail "streamed insert, JSON: not the document of the text form"
import json, sys
text = open(sys.argv[1]).read()
doc = json.loads(text)
assert text == json.dumps(doc, indent=2, ensure_ascii=False) + "\n", "layout"
assert doc["rows"] == 2 and doc["dialect"] == "sqlite", doc
assert doc["statements"][0] == "BEGIN" and doc["statements"][-1] == "COMMIT" and len(doc["statements"]) == 4
PY
# A value that does not read as its given type is reported before any statement is printed.
printf 'n\n1\n2\nx\n' >"$work/badtype.csv"
run 1 "streamed insert with a bad value" sql insert "$work/badtype.csv" --type n=int --max-length 30
has err "row 3, column n: 'x' does not read as int" || fail "streamed insert with a bad value: row not named"
[ -s "$work/out" ] && fail "streamed insert with a bad value: printed statements"

# Texts with carriage returns come back whole through the sqlite3 shell.
{
    printf 'id,v\n1,"\r"\n2,"\r\n\r\n"\n3,"a\r"\n4,"'
    for _ in $(seq 500); do printf 'line\r\n'; done
    printf '"\n5,"\x01\x1f\x7f\t"\n'
} >"$work/cr.csv"
got=$({ "$tool" sql create-table "$work/cr.csv" && "$tool" sql insert "$work/cr.csv"
        echo "SELECT id, hex(v) FROM cr ORDER BY id;"; } | "$sqlite" -bail :memory: 2>&1) || true
memo=$(for _ in $(seq 500); do printf '6C696E650D0A'; done)
expected=$(printf '1|0D\n2|0D0A0D0A\n3|610D\n4|%s\n5|011F7F09' "$memo")
[ "$got" = "$expected" ] || fail "carriage returns through the sqlite3 shell: got '${got:0:300}'"

# functions --json: no match is an empty list and success; in text, a reason and status 1.
run 0 "functions --json with no match" functions --json --name NOSUCH
[ "$(tr -d ' \n' <"$work/out")" = "[]" ] || fail "functions --json with no match: not []"
run 1 "functions with no match" functions --name NOSUCH
has err "no function named 'NOSUCH'" || fail "functions with no match: no reason"

[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
echo "tool input: ok"
