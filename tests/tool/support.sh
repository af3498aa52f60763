# Sourced by the tool tests: a scratch folder removed at exit, and `fail NAME`, which counts a failure and
# shows what the last run printed (in $work/out and $work/err).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    printf 'FAIL %s\n' "$1"
    [ -f "$work/out" ] && { echo '--- stdout'; head -c 2000 "$work/out"; echo; }
    [ -f "$work/err" ] && { echo '--- stderr'; head -c 2000 "$work/err"; echo; }
    failures=$((failures + 1))
}
