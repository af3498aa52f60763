#!/usr/bin/env bash
# Builds the concurrency tests under ThreadSanitizer in build-tsan/ and runs them, failing on any report.
# Expects the packages that scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-tsan
target=test_attributes_concurrency
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
        -DVELCONNECT_SANITIZE=thread -DVELCONNECT_BENCHMARKS=OFF
fi
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target "$target"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
"$build_dir/tests/$target"
