#!/usr/bin/env bash
# Loads bench/sqlwriting.cpp's 100,000 rows x 8 columns into a throw-away PostgreSQL server in one run, four
# ways over the same libpq connection: the PostgreSQL dialect's bounded bulk INSERT statements (one by one and
# pipelined), the module's bulk loader, COPY FROM STDIN, and knex's INSERT text for PostgreSQL. Prints rows per
# second, the client's and the server's CPU time per load, and the ratios (medians of REPETITIONS runs of 3
# loads, 5 by default). Installs what it needs:
# a Release build in build-bench/ (or the build folder BENCH_BUILD_DIR names) and knex from the npm registry
# (into bench/peers/node_modules).
set -euo pipefail
cd "$(dirname "$0")/../.."
peers=bench/peers
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

need=()
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
    echo "pg_load.sh: installing ${need[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${need[@]}" >/dev/null
fi
[ -d "$peers/node_modules/knex" ] || (cd "$peers" && npm ci --no-audit --no-fund --silent)

build=${BENCH_BUILD_DIR:-build-bench}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELCONNECT_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-2}" --target bench_postgres_load >/dev/null

node "$peers/knex_insert.js" 100000 pg 1 "$out/knex.sql" >"$out/knex.json"
VELCONNECT_BENCH_KNEX_SQL="$out/knex.sql" scripts/with-postgres.sh "$build/bench/bench_postgres_load" \
    --benchmark_repetitions="${REPETITIONS:-5}" --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$out/load.json"

/usr/bin/python3 - "$out/load.json" "$out/knex.json" <<'PY'
import json, sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
for b in runs:
    if b.get("error_occurred"):
        sys.exit("pg_load.sh: %s: %s" % (b["name"], b.get("error_message")))
medians = {b["run_name"].replace("/iterations:3/real_time", ""): b
           for b in runs if b.get("aggregate_name") == "median"}
knex = json.load(open(sys.argv[2]))["peer"]
load = json.load(open(sys.argv[1]))["context"].get("load_avg", [])

def rps(name):
    return medians[name]["rows_per_second"]

copy = rps("BM_PostgresCopy")
rows = [
    ("bulk INSERT one by one, statements < 64 KiB", "BM_PostgresBulkInsert/65536"),
    ("bulk INSERT one by one, statements < 1 MiB", "BM_PostgresBulkInsert/1048576"),
    ("bulk INSERT one by one, one statement", "BM_PostgresBulkInsert/0"),
    ("bulk INSERT pipelined, statements < 16 KiB", "BM_PostgresBulkInsertPipelined/16384"),
    ("bulk INSERT pipelined, statements < 64 KiB", "BM_PostgresBulkInsertPipelined/65536"),
    ("bulk INSERT pipelined, statements < 256 KiB", "BM_PostgresBulkInsertPipelined/262144"),
    ("bulk INSERT pipelined, statements < 1 MiB", "BM_PostgresBulkInsertPipelined/1048576"),
    ("  one by one < 64 KiB, written before the clock starts", "BM_PostgresBulkInsertPreformatted/65536"),
    ("  one statement, written before the clock starts", "BM_PostgresBulkInsertPreformatted/0"),
    ("PostgresBulkLoader, 1,000 rows a statement", "BM_PostgresBulkLoader/1000"),
    ("PostgresBulkLoader, 5,000 rows a statement (default)", "BM_PostgresBulkLoader/5000"),
    ("PostgresBulkLoader, 20,000 rows a statement", "BM_PostgresBulkLoader/20000"),
    ("COPY FROM STDIN (libpq, to_chars text)", "BM_PostgresCopy"),
    ("%s: its INSERT text, written before" % knex, "BM_PostgresKnexText"),
]
print("Loading 100,000 rows x 8 columns into PostgreSQL (medians of %d runs of 3 loads; load average %s)"
      % (medians["BM_PostgresCopy"]["repetitions"], " ".join("%.1f" % x for x in load)))
print("%-56s %9s %10s %11s %11s" % ("loader", "rows/s", "COPY / it", "client CPU", "server CPU"))
for label, name in rows:
    b = medians[name]
    print("%-56s %8.0fk %9.2fx %8.0f ms %8.0f ms" % (label, rps(name) / 1e3, copy / rps(name), b["cpu_time"],
                                                  b["server_cpu_ms"]))
text = max(rows[:7], key=lambda r: rps(r[1]))
print()
print("COPY / fastest bulk INSERT text (%s; target <= 3): %.2f" % (text[0], copy / rps(text[1])))
print("COPY / PostgresBulkLoader, default batch (target <= 3): %.2f" % (copy / rps(rows[10][1])))
print("fastest bulk INSERT text / knex text (target > 1): %.2f" % (rps(text[1]) / rps(rows[13][1])))
print("PostgresBulkLoader / knex text (target > 1): %.2f" % (rps(rows[10][1]) / rps(rows[13][1])))
PY
