#!/usr/bin/env bash
# The tool's registry commands as a user runs them: the registered classes, one class's answers, dialects
# found by class and version, and federated scrubbing that never prints a planted secret.
set -euo pipefail
tool=$1
examples=$2
fail() {
    printf 'FAIL %s\n' "$1"
    exit 1
}
status() {
    local rc=0
    "$@" >/dev/null 2>&1 || rc=$?
    echo "$rc"
}

[ "$("$tool" classes --file --json | tr -d ' \n')" = '{"file":[{"class":"sqlite","description":"SQLite"}]}' ] ||
    fail "file classes"
"$tool" class sqlite --version 3.40 | grep -q 'dialect for version 3.40: sqlite 3.0' || fail "sqlite dialect"
"$tool" class nosuch 2>&1 >/dev/null | grep -q 'provider not found for nosuch' || fail "unknown class warning"
"$tool" class nosuch | grep -q 'Describe  *unknown' || fail "null provider answer"
[ "$(status "$tool" functions --class sqlite --version 2.8)" = 1 ] || fail "no dialect below 3.0"
[ "$(status "$tool" functions --class sqlite --version 3.x)" = 1 ] || fail "version typo"
[ "$(status "$tool" functions --version 3)" = 2 ] || fail "--version without --class"

secret=planted-secret-4711
scrubbed=$(sed "s/example-password-not-real/$secret/" "$examples/federated-connection.xml" |
           "$tool" federated scrub -)
case $scrubbed in *"$secret"* | *example-token-not-real*) fail "secret in the scrubbed XML" ;; esac
case $scrubbed in *'username="analyst"'*) ;; *) fail "user name kept" ;; esac
masked=$("$tool" federated scrub "$examples/federated-connection.xml" --mask --attribute username)
case $masked in *'username="********"'*) ;; *) fail "masked user name" ;; esac
out=$(printf '<d><connection password="%s">' "$secret" | "$tool" federated scrub - 2>&1) && fail "unclosed XML accepted"
case $out in *"$secret"*) fail "secret echoed in the failure" ;; esac
[ "$(status "$tool" federated scrub "$examples")" = 1 ] || fail "a directory"
echo "tool registry commands: ok"
