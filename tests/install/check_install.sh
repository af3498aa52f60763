#!/usr/bin/env bash
# Usage: check_install.sh CMAKE BUILD_DIR CONSUMER_SOURCE_DIR [COMPILER_FLAGS]
# Installs BUILD_DIR into a fresh prefix, runs the installed tool there (it must load every module from the
# prefix), then configures, builds and runs the consumer project against that prefix, and loads every
# installed library with dlopen from a program linked to none of them.
set -euo pipefail
cmake=$1 build=$2 consumer=$3 flags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
tool=$prefix/bin/velconnect
"$tool" --version
"$tool" functions --dialect sqlite --name FIND >/dev/null
"$tool" functions --dialect ansi --name COUNT >/dev/null
"$tool" functions --dialect postgres --name FIND >/dev/null
# Every library the tool loads that is ours comes from the prefix.
missing=$(ldd "$tool" | grep -E 'not found|libvel' | grep -v "=> $prefix/" || true)
if [ -n "$missing" ]; then
    echo "installed tool loads libraries from outside $prefix:"
    echo "$missing"
    exit 1
fi
for header in velconnect/modules/sqlite/sqlitedialect.h velconnect/modules/ansi/ansidialect.h \
    velconnect/modules/postgres/postgresdialect.h \
    velconnect/dialects/sqldialect.h core/text.h querycore/expression.h; do
    [ -f "$prefix/include/$header" ] || { echo "not installed: include/$header"; exit 1; }
done

"$cmake" -S "$consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
"$cmake" --build "$work/consumer" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/consumer/consumer"
"$work/consumer/late_loader" "$prefix"/lib*/libvel*.so
