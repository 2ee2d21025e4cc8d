#!/usr/bin/env bash
# Times the bulk runs over a whole repository, all in one run on this machine:
#   1. `lumara check --jobs 8` of a generated repository of 1000 windows (goal: under 60 s);
#   2. `lumara render --all --format png --jobs 8` of the same (goal: under 180 s);
#   3. the demo repository's check per window against `lumara render` of one window divided by
#      the jobs (goal: ratio at most 1), in ROUNDS rounds (default 5).
# Usage: bench/catalog/bulk_bench.sh [BUILD_DIR] [WINDOWS] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
windows=${2:-1000}
rounds=${3:-5}
jobs=8
cli="$build/bin/lumara"
export ODBCSYSINI="$build/odbc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { local start=$EPOCHREALTIME; "$@" >/dev/null; echo "$EPOCHREALTIME - $start" | bc; }

bench/catalog/generate_repository.sh "$windows" "$work/generated.db" >/dev/null
printf '[data_sources.generated]\nodbc = "Driver=SQLite3;Database=%s"\n' "$work/generated.db" \
  > "$work/generated.toml"
"$cli" repo init-demo --out "$work/demo.db" >/dev/null
printf '[data_sources.demo]\nodbc = "Driver=SQLite3;Database=%s"\n' "$work/demo.db" > "$work/demo.toml"

check=$(seconds "$cli" check --settings "$work/generated.toml" --source generated --jobs $jobs)
pictures=$(seconds "$cli" render --all --settings "$work/generated.toml" --source generated \
  --format png --out "$work/pictures" --jobs $jobs)
drawn=$(find "$work/pictures" -name '*.png' | wc -l)

# The demo: one `lumara render` per demo window, one after the other (a process each, as a user
# runs it), then the check of all of them; a ratio per round, the rounds' min, median and max.
ids=$(sqlite3 "$work/demo.db" "select objid from table_window_db")
count=$(wc -w <<<"$ids")
ratios=()
for ((round = 0; round < rounds; round++)); do
  single_total=0
  for objid in $ids; do
    t=$(seconds "$cli" render --settings "$work/demo.toml" --launch "$objid|0|||oracle|demo|")
    single_total=$(echo "$single_total + $t" | bc -l)
  done
  single=$(echo "$single_total / $count" | bc -l)
  # Every demo window draws cleanly, so the check must succeed as well as be quick.
  demo_check=$(seconds "$cli" check --settings "$work/demo.toml" --source demo --jobs $jobs)
  demo_per_window=$(echo "$demo_check / $count" | bc -l)
  ratios+=("$(echo "$demo_per_window / ($single / $jobs)" | bc -l)")
  printf 'demo round %d: render of one window %.1f ms; check %.1f ms per window over %d windows\n' \
    $((round + 1)) "$(echo "$single * 1000" | bc -l)" "$(echo "$demo_per_window * 1000" | bc -l)" \
    "$count"
done

printf 'check of %d generated windows, %d jobs: %.2f s (goal < 60 s)\n' "$windows" $jobs "$check"
printf 'thumbnails of %d generated windows, %d jobs: %.2f s, %d images (goal < 180 s)\n' \
  "$windows" $jobs "$pictures" "$drawn"
printf '%s\n' "${ratios[@]}" | sort -g | awk -v jobs=$jobs '{ v[NR] = $1 } END {
  printf "demo: check per window / (render of one window / %d jobs) over %d rounds: min %.2f median %.2f max %.2f (goal <= 1)\n",
    jobs, NR, v[1], v[int((NR + 1) / 2)], v[NR] }'
