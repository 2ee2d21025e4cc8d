#!/usr/bin/env bash
# Runs every benchmark, each as a bounded step on loopback, and prints their figures. Builds the
# release preset first (quick when it is up to date). The steps that need PostgreSQL run inside
# one throwaway server (scripts/with-postgres.sh).
#
#   bash scripts/bench.sh            # the full run (about 15 minutes)
#   bash scripts/bench.sh --quick    # one short round of each, as a smoke run
#   bash scripts/bench.sh --only NAME[,NAME...]   # only these steps (see the list below)
#
# Steps: view_driver, pool_memory, page_load, memory, draw, first_paint, tab_switch_sqlite,
# tab_switch_postgres, multi_host, soak, catalog.
# Every figure is a ratio within one run or min/median/max over at least five runs; read them as
# one machine's. Exit status: non-zero when a step failed or overran its time limit.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
quick=0
only=""
while (($#)); do
  case "$1" in
    --quick) quick=1 ;;
    --only) only=",$2,"; shift ;;
    *) echo "usage: $0 [--quick] [--only STEP,...]" >&2; exit 64 ;;
  esac
  shift
done
build="$root/build"
export build
export LUMARA_BUILD_DIR="$build"
failed=()

step_wanted() { [[ -z "$only" || "$only" == *",$1,"* ]]; }
# run_step NAME SECONDS CMD...: runs CMD with a time limit; its output goes to the console.
run_step() {
  local name=$1 limit=$2
  shift 2
  step_wanted "$name" || return 0
  printf '\n==== %s (at most %s s)\n' "$name" "$limit"
  local started=$SECONDS
  # A step that is a function of this script runs in a bash of its own (timeout runs commands).
  if declare -F "$1" >/dev/null; then
    timeout --kill-after=10 "$limit" bash -c "$(declare -f "$1"); \"\$@\"" "$name" "$@"
  else
    timeout --kill-after=10 "$limit" "$@"
  fi
  local rc=$?
  printf -- '---- %s: %s after %d s\n' "$name" "$([ $rc -eq 0 ] && echo ok || echo "FAILED ($rc)")" \
    $((SECONDS - started))
  ((rc == 0)) || failed+=("$name")
}

# The view driver against a bare fetch of the same rows, five runs of the ratio.
view_driver() {
  local runs=$1 ratios=()
  for ((i = 0; i < runs; i++)); do
    local out
    out=$("$build/bin/view_driver_bench" --benchmark_color=false 2>&1) || { echo "$out"; return 1; }
    ((i == 0)) && echo "$out"
    ratios+=("$(sed -n 's/.*view driver \/ bare fetch = //p' <<<"$out")")
  done
  printf '%s\n' "${ratios[@]}" | sort -g |
    awk '{ v[NR] = $1 } END { printf "view driver / bare fetch over %d runs: min %.2f median %.2f max %.2f\n", NR, v[1], v[int((NR + 1) / 2)], v[NR] }'
}

printf '==== build (release)\n'
cmake --preset default >/dev/null && cmake --build --preset default -j 3 >/dev/null || {
  echo "bench: the build failed" >&2
  exit 1
}

if ((quick)); then
  run_step view_driver 120 view_driver 1
  run_step pool_memory 120 "$build/bin/pooled_connection_memory_bench" --benchmark_color=false \
    --benchmark_min_time=0.05
  run_step page_load 120 node bench/load/page_load.mjs 20 3
  run_step memory 120 node bench/load/memory_per_document.mjs 1 20
  run_step draw 180 node bench/load/draw_benchmark.mjs 1
  run_step first_paint 120 node bench/load/first_paint.mjs 5 10
  run_step tab_switch_sqlite 180 node bench/load/tab_switch.mjs --db sqlite --pages 10,20 \
    --seconds 2 --runs 1 --saturation 5
  run_step tab_switch_postgres 240 scripts/with-postgres.sh node bench/load/tab_switch.mjs \
    --db postgres --pages 10 --seconds 2 --runs 1 --saturation 5
  run_step multi_host 120 node bench/load/multi_host.mjs --pages 20 --switches 3 --runs 1
  run_step soak 120 node bench/soak/soak.mjs --minutes 0.25 --warmup-minutes 0.1 --pages 10 \
    --build-dir "$build"
  run_step catalog 180 bench/catalog/bulk_bench.sh "$build" 100 1
else
  run_step view_driver 300 view_driver 5
  # Heap per kept SQLite connection and a read's time, by page cache size.
  run_step pool_memory 120 "$build/bin/pooled_connection_memory_bench" --benchmark_color=false \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
  run_step page_load 240 node bench/load/page_load.mjs 200 20
  run_step memory 600 node bench/load/memory_per_document.mjs 5 50,200,800
  run_step draw 300 node bench/load/draw_benchmark.mjs 5
  run_step first_paint 240 node bench/load/first_paint.mjs 15 10
  # 50, 200 and 1,000 pages switching every 2 s, then saturation; pool off and on.
  run_step tab_switch_sqlite 420 node bench/load/tab_switch.mjs --db sqlite --pages 50,200,1000 \
    --seconds 5 --runs 5 --saturation 50
  # Without the pool every switch is a password login: 1,000 pages switching every 2 s ask for
  # more logins at once than the server takes (the pages then show the login's error box), so
  # the pool-off comparison stops at 200 pages.
  LUMARA_TEST_PG_MAX_CONNECTIONS=400 run_step tab_switch_postgres 480 scripts/with-postgres.sh \
    bash -c 'node bench/load/tab_switch.mjs --db postgres --pool on --pages 50,200,1000 \
      --seconds 5 --runs 5 --saturation 50 &&
      node bench/load/tab_switch.mjs --db postgres --pool off --pages 50,200 --seconds 5 \
      --runs 5 --saturation 50'
  # One host, one behind nginx, three behind nginx: pages per second and tab-switch p99.
  run_step multi_host 180 node bench/load/multi_host.mjs --pages 200 --switches 10 --runs 3
  run_step soak 300 node bench/soak/soak.mjs --minutes 2 --warmup-minutes 0.5 --pages 50 \
    --build-dir "$build"
  # A generated repository of 1,000 windows checked and drawn as pictures with 8 jobs, and the
  # demo's check per window against one render divided by the jobs, over five rounds.
  run_step catalog 420 bench/catalog/bulk_bench.sh "$build" 1000 5
fi

if ((${#failed[@]})); then
  printf '\nbench: failed: %s\n' "${failed[*]}"
  exit 1
fi
printf '\nbench: every step finished\n'
