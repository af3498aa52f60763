#!/usr/bin/env bash
# Builds the tests that race threads under ThreadSanitizer in build-tsan/ and runs them, failing on any report.
# Expects the packages that scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-tsan
targets=(test_attributes_concurrency test_core test_capabilities test_dialects test_registry test_connectors test_postgres
         test_protocols_concurrency)
tests='^(AttributesConcurrency\.|InitOnce\.|LeanMutex\.|XmlConcurrency\.|DataSourceCapabilityNamesDeathTest\.ConcurrentFirstCalls|SQLDialectThreads\.|RegistryThreads\.|ConnectorsTest\.TheProcessRegistry|PostgresFailures\.Cancel(FromAnotherThread|APipelineFromAnotherThread)|ProtocolPoolConcurrency\.)'
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
        -DVELCONNECT_SANITIZE=thread -DVELCONNECT_BENCHMARKS=OFF
fi
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
scripts/with-postgres.sh ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -R "$tests"
