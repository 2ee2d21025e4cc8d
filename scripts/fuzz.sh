#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time, first over its kept regression inputs, then
# fuzzing from its seed corpus. A crash input is kept under artifacts/fuzz/ and fails the run.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
status=0
mkdir -p artifacts/fuzz
shopt -s nullglob
targets=(build-asan/bin/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets were built"
  exit 1
fi
for bin in "${targets[@]}"; do
  name=$(basename "$bin")
  regressions=(fuzz/regressions/"$name"/*)
  if [ ${#regressions[@]} -gt 0 ]; then
    "$bin" "${regressions[@]}" >/dev/null 2>&1 || { echo "$name: a kept regression input fails"; status=1; }
  fi
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  log=artifacts/fuzz/$name.log
  if "$bin" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="artifacts/fuzz/$name-" -print_final_stats=1 >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    echo "$name: ${runs:-?} executions, no crash"
  else
    echo "$name: CRASH (see $log and artifacts/fuzz/$name-*)"
    status=1
  fi
  rm -rf "$work"
done
exit $status
