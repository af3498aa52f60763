#!/usr/bin/env bash
# Writes the 100,000-row bulk INSERT with the SQLite dialect, with a hand-written std::to_chars writer of the
# same text, and with peer SQL builders on the same rows, one after the other, and prints the figures and
# the ratios. Every side is timed with both clocks (wall and CPU) over several runs; the headline is rows
# per second by wall clock, median of the runs, with the spread (lowest..highest) beside it.
# Installs what it needs: a Release build in build-bench/, knex from the npm registry (into
# bench/peers/node_modules) and Debian's python3-sqlglot. RUNS=n sets the number of timed runs (default 7).
set -euo pipefail
cd "$(dirname "$0")/../.."
peers=bench/peers
runs=${RUNS:-7}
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
build-bench/bench/bench_sqlwriting --benchmark_filter='BM_FormatBulkInsert' --benchmark_repetitions="$runs" \
    --benchmark_format=json >"$out/ours.json" 2>/dev/null
for client in sqlite3 pg mysql; do
    echo "run.sh: knex ($client)" >&2
    node "$peers/knex_insert.js" 100000 "$client" "$runs" >>"$out/peers.jsonl"
done
for dialect in sqlite postgres; do
    echo "run.sh: sqlglot ($dialect)" >&2
    /usr/bin/python3 "$peers/sqlglot_insert.py" 100000 "$dialect" "$runs" >>"$out/peers.jsonl"
done

/usr/bin/python3 - "$out/ours.json" "$out/peers.jsonl" <<'PY'
import json, statistics, sys

ROWS = 100000
SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

def side(name, chars, wall, cpu):
    # chars and seconds are per statement set (100,000 rows); rates are per second of each clock
    return {"name": name, "chars": chars, "wall": [ROWS / s for s in wall], "cpu": [ROWS / s for s in cpu]}

ours = json.load(open(sys.argv[1]))
runs = {}
for b in ours["benchmarks"]:
    if b.get("run_type") == "iteration":
        unit = SCALE[b["time_unit"]]
        r = runs.setdefault(b["run_name"], {"chars": b["chars"], "wall": [], "cpu": []})
        r["wall"].append(b["real_time"] * unit)
        r["cpu"].append(b["cpu_time"] * unit)
labels = [("BM_FormatBulkInsert/0", "velconnect FormatBulkInsert (SQLite)"),
          ("BM_FormatBulkInsert/1048576", "velconnect FormatBulkInsert, maxLength 1 MiB"),
          ("BM_FormatBulkInsert_ToCharsBaseline", "hand-written std::string + std::to_chars")]
mine = [side(label, runs[key]["chars"], runs[key]["wall"], runs[key]["cpu"]) for key, label in labels]
others = [side(p["peer"], p["chars"], p["wall"], p["cpu"]) for p in map(json.loads, open(sys.argv[2]))]

med = statistics.median
def spread(rates):
    return "%.0fk..%.0fk" % (min(rates) / 1e3, max(rates) / 1e3)

print("Bulk INSERT of 100,000 rows x 8 columns, %d runs per side (median; spread = lowest..highest)" %
      len(mine[0]["wall"]))
print("%-50s %11s %15s %11s %12s %9s" % ("writer", "rows/s wall", "spread", "rows/s CPU", "chars/s wall",
                                         "chars/row"))
for r in mine + others:
    print("%-50s %10.0fk %15s %10.0fk %11.1fM %9.1f" % (
        r["name"], med(r["wall"]) / 1e3, spread(r["wall"]), med(r["cpu"]) / 1e3,
        med(r["wall"]) * r["chars"] / ROWS / 1e6, r["chars"] / ROWS))

dialect, baseline = mine[0], mine[2]
print()
for clock in ("wall", "cpu"):
    fastest = max(others, key=lambda r: med(r[clock]))
    print("%-4s clock: share of the to_chars baseline (target >= 0.8): %.2f; x the fastest peer in rows/s, %s: %.1f" %
          (clock, med(dialect[clock]) / med(baseline[clock]), fastest["name"], med(dialect[clock]) / med(fastest[clock])))
PY
