#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
# The PostgreSQL tests run against a throw-away server started for this run.
scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
