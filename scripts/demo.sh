#!/usr/bin/env bash
# Starts the demo: installs what is missing, builds, creates the SQLite demo repository and
# starts the web host on 127.0.0.1, printing the addresses to open.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${LUMARA_DEMO_PORT:-8080}

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target lumara lumara_cli >/dev/null

mkdir -p build/demo
build/bin/lumara repo init-demo --out build/demo/demo.db >/dev/null
# The test panel's password comes from the environment, never from a file in the repository.
export LUMARA_TEST_PANEL_PASSWORD=${LUMARA_TEST_PANEL_PASSWORD:-}

echo "Lumara demo"
echo "  tabbed customer window: http://127.0.0.1:$port/form?p=10|1|demo||oracle|demo|"
echo "  order window:           http://127.0.0.1:$port/form?p=20|0|demo||oracle|demo|"
echo "  test panel:             http://127.0.0.1:$port/form"
echo "  catalogue of windows:   http://127.0.0.1:$port/catalog"
echo "  (Ctrl+C stops the server)"
exec build/bin/lumara serve --settings demo/lumara.toml --listen "127.0.0.1:$port"
