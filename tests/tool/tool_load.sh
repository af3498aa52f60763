#!/usr/bin/env bash
# Usage: tool_load.sh VELCONNECT SQLITE3
# `velconnect sql load` as a user runs it: the rows it loads equal the rows `sql insert`'s text stores, a bad
# row or an existing table leaves no table behind, a directory or FIFO as the database is refused at once,
# and large files are read in pieces without losing a character at a piece's edge; `tables` lists what was loaded.
set -euo pipefail
tool=$(realpath "$1")
sqlite=$2
. "$(dirname "$0")/support.sh"
cd "$work"
# run STATUS NAME ARGS...: runs the tool with output in out and err, and checks the exit status.
run() {
    local want=$1 name=$2 status=0
    shift 2
    timeout 20 "$tool" "$@" >out 2>err || status=$?
    [ "$status" = "$want" ] || fail "$name: exit status $status, expected $want"
}
has() { grep -qF -- "$2" "$1"; }
tables() { "$sqlite" "$1" "SELECT group_concat(name) FROM sqlite_schema WHERE type = 'table'"; }

# Every type the tool infers, quotes, line breaks inside quotes, non-ASCII text, NULLs and CR LF endings.
printf 'id,name,amount,day,seen,flag,note\r\n' >people.csv
printf '1,"O\x27Neil, Pat",1.5,2024-02-29,2024-02-29 23:59:58.125,true,"say ""hi"""\r\n' >>people.csv
printf '2,"two\nlines",,1899-12-30,1970-01-01 00:00:00,false,Zo\xc3\xab \xf0\x9f\x98\x80\r\n' >>people.csv
printf '9223372036854775807,x,-7,2000-01-01,2000-01-01T12:00:00,TRUE,\r\n' >>people.csv
printf -- '-9223372036854775808,,1e300,2000-01-02,,,tab\there\r\n' >>people.csv
run 0 "load" sql load people.csv loaded.db
has out 'Loaded 4 rows into "people" in loaded.db' || fail "load: no summary"
"$tool" sql create-table people.csv >text.sql
"$tool" sql insert people.csv >>text.sql
"$sqlite" text.db <text.sql
select='SELECT id, quote(name), quote(amount), typeof(amount), quote(day), quote(seen), quote(flag), quote(note)
        FROM people ORDER BY rowid'
[ "$("$sqlite" loaded.db "$select")" = "$("$sqlite" text.db "$select")" ] ||
    fail "load: rows differ from the INSERT text's"
[ "$("$sqlite" loaded.db .schema)" = "$("$sqlite" text.db .schema)" ] || fail "load: table differs"

# A line break inside a quoted field is part of the value, so such a field is no number or date.
printf 'n,d\n"12\n","2024-01-01\n"\n' >breaks.csv
run 0 "values ending in a line break" sql load breaks.csv breaks.db
[ "$("$sqlite" breaks.db 'SELECT typeof(n), hex(n), hex(d) FROM breaks')" = "text|31320A|323032342D30312D30310A" ] ||
    fail "values ending in a line break: changed"

# Booleans in any letter case, folded as Unicode folds it (a long s is an s), not only ASCII's.
printf 'flag\nfal\xc5\xbfe\nTRUE\nFalse\n' >bools.csv
run 0 "booleans in any letter case" sql load bools.csv bools.db
[ "$("$sqlite" bools.db "SELECT group_concat(quote(flag), ',') FROM bools")" = "0,1,0" ] ||
    fail "booleans in any letter case: not read as booleans"

# A bad row names its line and leaves neither rows nor table, in a database that already holds others.
printf 'id,v\n1,a\n2,b\nthree,c\n' >bad.csv
run 1 "a bad row" sql load bad.csv loaded.db --type id=int
has err "bad.csv:4, column id: 'three' does not read as int" || fail "a bad row: line not named"
[ "$(tables loaded.db)" = people ] || fail "a bad row: table left behind"
run 1 "a bad row in a new database" sql load bad.csv new.db --type id=int
[ -e new.db ] && fail "a bad row in a new database: the file is left behind"
printf 'id,v\n1,a\n2\n' >short.csv
run 1 "a short record" sql load short.csv loaded.db
has err "short.csv:3: expected 2 fields, found 1" || fail "a short record: line not named"
[ "$(tables loaded.db)" = people ] || fail "a short record: table left behind"

# An existing table, in any letter case, is not loaded into.
run 1 "an existing table" sql load bad.csv loaded.db --table PEOPLE
has err 'a table "PEOPLE" exists already' || fail "an existing table: no reason"
[ "$("$sqlite" loaded.db 'SELECT count(*) FROM people')" = 4 ] || fail "an existing table: rows changed"

# What is no database file is refused without waiting.
mkdir dir.db
run 1 "a directory" sql load people.csv dir.db
has err "dir.db: it is a directory" || fail "a directory: no reason"
mkfifo fifo.db
run 1 "a FIFO" sql load people.csv fifo.db
has err "fifo.db: it is a FIFO" || fail "a FIFO: no reason"
printf 'not a database, just text\n' >text.txt
run 1 "a text file" sql load people.csv text.txt
has err "file is not a database" || fail "a text file: no reason"
[ "$(cat text.txt)" = "not a database, just text" ] || fail "a text file: changed"
# Names SQLite would read as something else are files in the working folder.
run 0 "a name SQLite reads as memory" sql load people.csv :memory:
[ "$("$sqlite" ./:memory: 'SELECT count(*) FROM people')" = 4 ] || fail "a name SQLite reads as memory: not a file"

# Standard input is read once and held; it needs --table.
run 1 "standard input without --table" sql load - stdin.db <people.csv
has err "name the table with --table" || fail "standard input without --table: no reason"
status=0
"$tool" sql load - stdin.db --table p <people.csv >out 2>err || status=$?
[ "$status" = 0 ] && [ "$("$sqlite" stdin.db 'SELECT count(*) FROM p')" = 4 ] || fail "standard input"

# Large files: a progress line on every 100,000th row, exactly; the read pieces end inside a two-byte
# character and a NUL far past the first piece is found on its own line.
python3 - <<'EOF'
rows = ["n,text\n"] + ["%06d,some text\n" % i for i in range(200000)]
# The first piece (64 KiB) ends after the first byte of the ë.
rows[1] = "000000," + "x" * (65536 - 7 - 7 - 1) + "\u00eb\n"
open("big.csv", "w", encoding="utf-8").write("".join(rows))
rows[150000] = "150000,bad\0byte\n"
open("nul.csv", "w", encoding="utf-8").write("".join(rows))
EOF
run 0 "a large file" sql load big.csv big.db --progress
has err "100000 rows loaded" && has err "200000 rows loaded" || fail "a large file: no progress lines"
[ "$(grep -c 'rows loaded' err)" = 2 ] || fail "a large file: progress lines other than every 100,000 rows"
[ "$("$sqlite" big.db "SELECT count(*), sum(length(text)) FROM big WHERE n = 0")" = "1|65522" ] ||
    fail "a large file: the character at the piece edge changed"
[ "$("$sqlite" big.db 'SELECT count(*) FROM big')" = 200000 ] || fail "a large file: rows lost"
run 1 "a NUL far into a file" sql load nul.csv nul.db
has err "nul.csv:150001:11: a NUL byte" || fail "a NUL far into a file: line and column not named"

# What was loaded is what `tables` lists through the protocol pool; a missing file is neither listed nor made.
run 0 "tables of the loaded file" tables loaded.db
[ "$(cat out)" = people ] || fail "tables of the loaded file: not just the loaded table"
run 1 "tables of a missing file" tables missing.db
[ -e missing.db ] && fail "tables of a missing file: the file was created"

[ "$failures" = 0 ] && echo "all sql load cases passed"
exit "$((failures > 0))"
