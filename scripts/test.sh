#!/usr/bin/env bash
# Runs every test: the C++ suites (release and sanitizer builds) against SQLite and a throwaway
# PostgreSQL, the bounded fuzzers and the browser tests. Exits non-zero when any part fails or
# cannot run.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
fuzz_seconds=${LUMARA_FUZZ_SECONDS:-20}
failed=()

step() { printf '\n==== %s\n' "$*"; }

bash scripts/setup.sh || exit 1

step "build (release)"
cmake --preset default >/dev/null && cmake --build --preset default -j "$jobs" || exit 1
step "build (clang with address, undefined-behaviour and leak sanitizers, and the fuzz targets)"
cmake --preset asan >/dev/null && cmake --build --preset asan -j "$jobs" || exit 1

# Everything that needs a database runs inside one throwaway PostgreSQL server.
scripts/with-postgres.sh bash scripts/test-inside.sh "$fuzz_seconds"
rc=$?
exit $rc
