#!/usr/bin/env bash
# Loads bench/sqlwriting.cpp's 100,000 rows x 8 columns into a throw-away PostgreSQL server in one run, three
# ways over the same libpq connection: the PostgreSQL dialect's bounded bulk INSERT statements, COPY FROM
# STDIN, and knex's INSERT text for PostgreSQL. Prints rows per second and the ratios. Installs what it needs:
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
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=json >"$out/load.json"

/usr/bin/python3 - "$out/load.json" "$out/knex.json" <<'PY'
import json, sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
for b in runs:
    if b.get("error_occurred"):
        sys.exit("pg_load.sh: %s: %s" % (b["name"], b.get("error_message")))
medians = {b["run_name"]: b["rows_per_second"] for b in runs if b.get("aggregate_name") == "median"}
knex = json.load(open(sys.argv[2]))["peer"]

copy = medians["BM_PostgresCopy/iterations:3/real_time"]
rows = [
    ("velconnect bulk INSERT, statements < 64 KiB", medians["BM_PostgresBulkInsert/65536/iterations:3/real_time"]),
    ("velconnect bulk INSERT, statements < 1 MiB", medians["BM_PostgresBulkInsert/1048576/iterations:3/real_time"]),
    ("velconnect bulk INSERT, one statement", medians["BM_PostgresBulkInsert/0/iterations:3/real_time"]),
    ("  the same < 64 KiB, written before the clock starts",
     medians["BM_PostgresBulkInsertPreformatted/65536/iterations:3/real_time"]),
    ("  the same in one statement, written before the clock starts",
     medians["BM_PostgresBulkInsertPreformatted/0/iterations:3/real_time"]),
    ("COPY FROM STDIN (libpq, to_chars text)", copy),
    ("%s: its INSERT text, written before" % knex, medians["BM_PostgresKnexText/iterations:3/real_time"]),
]
print("Loading 100,000 rows x 8 columns into PostgreSQL (median of 3 runs of 3 loads)")
print("%-62s %12s %14s" % ("loader", "rows/s", "COPY / it"))
for name, rps in rows:
    print("%-62s %11.0fk %13.2fx" % (name, rps / 1e3, copy / rps))
best = max(rows[:3], key=lambda r: r[1])
print()
print("COPY / fastest bulk INSERT (target <= 3): %.2f" % (copy / best[1]))
print("fastest bulk INSERT / knex text, both written before the clock (target > 1): %.2f"
      % (max(rows[3][1], rows[4][1]) / rows[6][1]))
PY
