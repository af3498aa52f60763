#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer + UndefinedBehaviorSanitizer into
# build-fuzz/, replays every seed (the hostile ones included), then fuzzes each target for a bounded time.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60). Expects the packages scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build_dir=build-fuzz
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELCONNECT_SANITIZE=fuzzer -DVELCONNECT_TESTS=OFF -DVELCONNECT_BENCHMARKS=OFF
fi
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target fuzz_xml fuzz_connectorlist fuzz_federated

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$build_dir/fuzz-work
rm -rf "$work/seeds"
for target in xml connectorlist federated; do
    seeds=$work/seeds/$target
    mkdir -p "$seeds" "$work/corpus/$target"
    cp fuzz/corpus/"$target"/* fuzz/corpus/hostile/* examples/connectors/*.xml core/resources/dynamic-connectors.xml \
        "$seeds"/
    # Hostile inputs too large to keep in the repository: 100,000 nested elements, one byte past the cap.
    python3 -c 'import sys; sys.stdout.write("<a>" * 100000 + "</a>" * 100000)' >"$seeds/deep-nesting-100000.xml"
    python3 -c 'import sys; sys.stdout.write("<r>" + " " * (8 * 1024 * 1024 - 6) + "</r>")' >"$seeds/past-the-cap.xml"
    # Files given one by one run whole, however large.
    echo "fuzz: $target: replaying $(ls "$seeds" | wc -l) seeds"
    "$build_dir/fuzz/fuzz_$target" -timeout=10 "$seeds"/* >"$work/$target-replay.log" 2>&1 ||
        { cat "$work/$target-replay.log"; echo "fuzz: $target failed on a seed" >&2; exit 1; }
    echo "fuzz: $target: fuzzing for ${seconds}s"
    rc=0
    "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work/corpus/$target" "$seeds" >"$work/$target.log" 2>&1 || rc=$?
    grep -v '^#[0-9]' "$work/$target.log" | tail -n 60 || true
    [ "$rc" -eq 0 ] || { echo "fuzz: $target found a fault (see above)" >&2; exit 1; }
done
