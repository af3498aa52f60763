#!/usr/bin/env bash
# Writes the 100,000-row bulk INSERT with the SQLite dialect, with a hand-written std::to_chars writer of the
# same text, and with peer SQL builders on the same rows, one after the other, and prints the figures and
# the ratios. Installs what it needs: a Release build in build-bench/, knex from the npm registry (into
# bench/peers/node_modules) and Debian's python3-sqlglot.
set -euo pipefail
cd "$(dirname "$0")/../.."
peers=bench/peers
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

need=()
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
/usr/bin/python3 -c 'import sqlglot' 2>/dev/null || need+=(python3-sqlglot)
if [ ${#need[@]} -gt 0 ]; then
    echo "run.sh: installing ${need[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${need[@]}" >/dev/null
fi
[ -d "$peers/node_modules/knex" ] || (cd "$peers" && npm ci --no-audit --no-fund --silent)

if [ ! -f build-bench/CMakeCache.txt ]; then
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELCONNECT_TESTS=OFF >/dev/null
fi
cmake --build build-bench -j "${JOBS:-2}" --target bench_sqlwriting >/dev/null

echo "run.sh: velconnect and the to_chars baseline" >&2
build-bench/bench/bench_sqlwriting --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$out/ours.json" 2>/dev/null
for client in sqlite3 mysql pg; do
    echo "run.sh: knex ($client)" >&2
    node "$peers/knex_insert.js" 100000 "$client" >>"$out/peers.jsonl"
done
echo "run.sh: sqlglot" >&2
/usr/bin/python3 "$peers/sqlglot_insert.py" 100000 >>"$out/peers.jsonl"

/usr/bin/python3 - "$out/ours.json" "$out/peers.jsonl" <<'PY'
import json, sys

ours = json.load(open(sys.argv[1]))
medians = {b["run_name"]: b for b in ours["benchmarks"] if b.get("aggregate_name") == "median"}
peers = [json.loads(line) for line in open(sys.argv[2])]

def row(name, b):
    return {"name": name, "cps": b["chars_per_second"], "rps": b["rows_per_second"]}

dialect = row("velconnect SQLiteDialect::FormatBulkInsert", medians["BM_FormatBulkInsert/0"])
bounded = row("velconnect FormatBulkInsert, maxLength 1 MiB", medians["BM_FormatBulkInsert/1048576"])
baseline = row("hand-written std::string + std::to_chars", medians["BM_FormatBulkInsert_ToCharsBaseline"])
others = [{"name": p["peer"], "cps": p["chars_per_second"], "rps": p["rows_per_second"]} for p in peers]

print("FormatBulkInsert, 100,000 rows x 8 columns (median)")
print("%-52s %14s %12s %12s %12s" % ("writer", "chars/s", "rows/s", "ours/it chars", "ours/it rows"))
for r in [dialect, bounded, baseline] + others:
    print("%-52s %13.1fM %11.0fk %12.2fx %12.2fx" % (r["name"], r["cps"] / 1e6, r["rps"] / 1e3,
                                                     dialect["cps"] / r["cps"], dialect["rps"] / r["rps"]))
fastest_cps = max(others, key=lambda r: r["cps"])
fastest_rps = max(others, key=lambda r: r["rps"])
print()
print("share of the to_chars baseline (target >= 0.25): %.2f" % (dialect["cps"] / baseline["cps"]))
print("x the fastest peer in chars/s, %s (target >= 10): %.1f" % (fastest_cps["name"], dialect["cps"] / fastest_cps["cps"]))
print("x the fastest peer in rows/s, %s: %.1f" % (fastest_rps["name"], dialect["rps"] / fastest_rps["rps"]))
for name in ("BM_FormatIfThenElse_BalancedIIF/1000", "BM_FormatSelect"):
    b = medians[name]
    print("%s: %.3g %s" % (name, b["real_time"], b["time_unit"]))
PY
