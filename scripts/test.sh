#!/usr/bin/env bash
# Builds tessel and runs every test (unit, headless screen and tmux tests).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build="${TESSEL_BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSEL_SANITIZE="${TESSEL_SANITIZE:-OFF}" -DTESSEL_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
