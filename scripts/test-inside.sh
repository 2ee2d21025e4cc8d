#!/usr/bin/env bash
# The part of the test command that runs while the throwaway PostgreSQL server is up.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${1:-20}
passed=0
failed=0
failures=()

record() {  # name status
  if [ "$2" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); failures+=("$1"); fi
}

# clang-format and clang-tidy in check mode (scripts/lint.sh prints their headings).
bash scripts/lint.sh format
record "clang-format" $?
bash scripts/lint.sh tidy
record "clang-tidy" $?

printf '\n==== C++ tests (release)\n'
ctest --preset default -j "$jobs" --timeout 300
record "ctest release" $?

printf '\n==== C++ tests (sanitizers)\n'
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j "$jobs" --timeout 600
record "ctest sanitizers" $?

printf '\n==== fuzzing (%s s per target)\n' "$fuzz_seconds"
bash scripts/fuzz.sh "$fuzz_seconds"
record "fuzzing" $?

printf '\n==== browser tests\n'
if compgen -G "tests/browser/*.test.mjs" >/dev/null; then
  LUMARA_BUILD_DIR=$PWD/build node --test --test-concurrency=4 tests/browser/
  record "browser tests" $?
else
  echo "no browser tests found"
  record "browser tests" 1
fi

printf '\n==== fault probes through the web host\n'
# Every fault once against a server of its own, PostgreSQL stopped mid-window included.
LUMARA_BUILD_DIR=$PWD/build node bench/soak/fault_probes.mjs --self-test --postgres
record "fault probes" $?

printf '\n==== summary\n'
for f in "${failures[@]}"; do echo "FAILED: $f"; done
echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
