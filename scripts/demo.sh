#!/usr/bin/env bash
# Starts Tessel in this terminal on a generated sample base in ./demo.
# The first run installs what is missing, builds an optimised tessel in
# ./build-release and generates the base; later runs reuse both (only
# changed sources are rebuilt). Arguments go to tessel (try -? for its
# command line).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
./scripts/install-deps.sh demo
build="$root/build-release"
log="$build/demo-build.log"
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "Building tessel in $build (the first time takes a few minutes) ..."
fi
mkdir -p "$build"
# The compiler's output goes to a log; it is shown only when the build fails.
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESSEL_TESTS=OFF -DTESSEL_BENCH=OFF &&
       cmake --build "$build" -j"$(nproc)" --target tessel tessel-mkbase; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "demo: the build failed; the whole output is in $log" >&2
  exit 1
fi
demo="$root/demo"
ini="$demo/tessel.ini"
# A base generated elsewhere (the checkout was moved) names other paths.
if [ ! -f "$ini" ] || [ ! -f "$demo/MSGHDR.BBS" ] || ! grep -i quickbbs "$ini" | grep -qF "$demo"; then
  echo "Generating a sample base of 3000 messages in $demo ..."
  "$build/tools/mkbase/tessel-mkbase" --messages 3000 --folders 12 --seed 2026 "$demo" >/dev/null
fi
TESSEL_INI="$ini" exec "$build/app/tessel" "$@"
