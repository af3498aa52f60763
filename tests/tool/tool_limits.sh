#!/usr/bin/env bash
# Usage: tool_limits.sh VELCONNECT EXAMPLES_DIR
# `velconnect limits` as a user runs it: the limit and the rule that gave it, for the built-in rules and for a
# limits file whose rules depend on the process kind; the rules it prints read back to the same answers; a
# limits file that is a directory, missing or carries a DTD is a failure naming the file.
set -euo pipefail
tool=$(realpath "$1")
config=$(realpath "$2")/connection-limits.xml
. "$(dirname "$0")/support.sh"
cd "$work"
# expect STATUS NAME TEXT ARGS...: runs the tool and checks the exit status and that TEXT is in its output.
expect() {
    local want=$1 name=$2 text=$3 status=0
    shift 3
    timeout 20 "$tool" limits "$@" >out 2>err || status=$?
    [ "$status" = "$want" ] || fail "$name: exit status $status, expected $want"
    grep -qF -- "$text" out err || fail "$name: no '$text'"
}

# The file's rules: a process list picks the first limit that applies; a dotted server name matches its
# first label; more attributes make the more specific rule.
expect 0 "render process, dotted server" "limit: 6" \
    --config "$config" --process-kind renderserver class=postgres server=warehouse.corp
grep -qxF "rule: class=postgres server=warehouse" out || fail "render process, dotted server: not the server rule"
expect 0 "background job, no process list" "limit: 2" \
    --config "$config" --process-kind batchrunner class=postgres server=warehouse
expect 0 "background job, database rule" '"limit": 3' \
    --config "$config" --process-kind batchrunner class=postgres server=warehouse dbname=reporting --json
expect 0 "a server that only starts like the rule's" "limit: 12" \
    --config "$config" class=postgres server=warehouse10
expect 0 "the file's redshift rule" "limit: 4" --config "$config" class=redshift server=cluster.example

# The rules printed read back as the same answers.
timeout 20 "$tool" limits --config "$config" --process-kind batchrunner --output >printed.xml
expect 0 "printed rules read back" "limit: 3" \
    --config printed.xml --process-kind batchrunner class=postgres server=warehouse dbname=reporting

# Limits files that cannot be used.
mkdir folder.xml
expect 1 "a directory" "it is a directory" --config folder.xml class=postgres
expect 1 "a missing file" "missing.xml" --config missing.xml class=postgres
printf '<?xml version="1.0"?>\n<!DOCTYPE x [<!ENTITY e "boom">]>\n<connection-list/>\n' >dtd.xml
expect 1 "a DTD" "not allowed" --config dtd.xml class=postgres
grep -q boom out err && fail "a DTD: its entity was read"

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all limits cases passed"
