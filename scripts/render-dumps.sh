#!/usr/bin/env bash
# Writes the `lumara render` output of every demo window into a folder: each window the demo
# repository holds, with resource configuration 0 and 1, every tab page of its main tab control
# (and --trace-sql), the test panel and one drawn through the panel, in every --format. Two
# folders made before and after a change show with `diff -r` whether anything a user sees moved.
#
#   scripts/render-dumps.sh OUT_DIR [BUILD_DIR]
#   diff -r BEFORE AFTER
set -euo pipefail
out=${1:?usage: render-dumps.sh OUT_DIR [BUILD_DIR]}
build=$(cd "${2:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
lumara="$build/bin/lumara"
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/demo" "$work/demo"
"$lumara" repo init-demo --out "$work/build/demo/demo.db" >/dev/null
cp "$root/demo/lumara.toml" "$work/demo/lumara.toml"
settings="$work/demo/lumara.toml"
export LUMARA_TEST_PANEL_PASSWORD=

# Log lines start with the time they were written.
strip_times() { sed -E 's/^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+[+-][0-9:]+ //'; }

# One render in every format; the exit status is part of what is compared.
render() {
  local name=$1
  shift
  for format in json html png; do
    local file="$out/$name.$format"
    local status=0
    (cd "$work" && "$lumara" render --settings "$settings" --format "$format" --out "$file" "$@") \
      2>"$work/stderr" || status=$?
    strip_times <"$work/stderr" >"$out/$name.$format.stderr"
    echo "$status" >"$out/$name.$format.status"
  done
  local status=0
  (cd "$work" && "$lumara" render --settings "$settings" --trace-sql "$@") \
    >"$work/trace" 2>&1 || status=$?
  strip_times <"$work/trace" >"$out/$name.trace.json"
  echo "$status" >>"$out/$name.trace.json"
}

ids=$(sqlite3 "$work/build/demo/demo.db" "select distinct id from table_window_db order by id")
for id in $ids; do
  for rc in 0 1; do
    launch="$id|$rc|demo||oracle|demo|"
    render "window-$id-rc$rc" --launch "$launch"
    tabs=$(jq '[.controls[] | select(.name == "SSTab1" and .index == 0 and .props.Visible)][0].props.Tabs // 0' \
      "$out/window-$id-rc$rc.json" 2>/dev/null || echo 0)
    case $tabs in '' | null | *[!0-9]*) tabs=0 ;; esac
    for ((tab = 0; tab < tabs; tab++)); do
      render "window-$id-rc$rc-tab$tab" --launch "$launch" --event "tab SSTab1(0) $tab"
    done
  done
done
render "scrolled" --launch "10|0|demo||oracle|demo|" --event "scroll VScroll1 100" --client-size 9000x6000
render "tab-twice" --launch "10|1|demo||oracle|demo|" --event "tab SSTab1(0) 2" --event "tab SSTab1(0) 1"
render "test-panel" --address "http://localhost/form"
render "test-panel-drawn" --address "http://localhost/form" --event "click Command0"
ls "$out" | wc -l
