#!/usr/bin/env bash
# Checks the C++ sources against the repository's own configuration, changing nothing:
#
#   scripts/lint.sh          both checks
#   scripts/lint.sh format   clang-format (.clang-format) over the C++ files of src/, tests/,
#                            bench/ and fuzz/
#   scripts/lint.sh tidy     clang-tidy (.clang-tidy) over every source file the release build
#                            compiles, read from its compile_commands.json (configure the
#                            release build first: cmake --preset default); a file unchanged
#                            since a clean check is not checked again (see clang_tidy_check.py)
#
# Exits non-zero when any file has a finding or a check cannot run. LUMARA_LINT_JOBS sets how
# many files are checked at once (default: the number of cores, fewer when free memory is short).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${LUMARA_LINT_BUILD_DIR:-$root/build}
what=${1:-all}

case "$what" in
  all | format | tidy) ;;
  *)
    echo "usage: $0 [format|tidy]" >&2
    exit 64
    ;;
esac

# A clang-tidy run over a file that includes Beast takes up to about 700 MB.
lint_jobs() {
  if [ -n "${LUMARA_LINT_JOBS:-}" ]; then
    echo "$LUMARA_LINT_JOBS"
    return
  fi
  local cores free_mb n
  cores=$(nproc)
  free_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
  n=$((free_mb / 800))
  ((n > cores)) && n=$cores
  ((n < 1)) && n=1
  echo "$n"
}
jobs=$(lint_jobs)

cxx_files() {
  find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) \
    -print0 | sort -z
}

check_format() {
  printf '\n==== clang-format (%s)\n' "$(clang-format --version | head -1)"
  local count
  count=$(cxx_files | tr -cd '\0' | wc -c)
  if cxx_files | xargs -0 -n 16 -P "$jobs" clang-format --style=file --dry-run --Werror; then
    echo "clang-format: $count files as the style has them"
    return 0
  fi
  echo "clang-format: files above differ from the style; clang-format -i rewrites them" >&2
  return 1
}

check_tidy() {
  printf '\n==== clang-tidy (%s, %s at once)\n' "$(clang-tidy --version | grep -m1 -o 'version [0-9.]*')" "$jobs"
  if [ ! -f "$build/compile_commands.json" ]; then
    echo "clang-tidy: $build/compile_commands.json is missing; configure the release build" \
      "(cmake --preset default)" >&2
    return 1
  fi
  python3 scripts/clang_tidy_check.py "$build" "$root" "$jobs"
}

status=0
if [ "$what" = all ] || [ "$what" = format ]; then
  check_format || status=1
fi
if [ "$what" = all ] || [ "$what" = tidy ]; then
  check_tidy || status=1
fi
exit $status
