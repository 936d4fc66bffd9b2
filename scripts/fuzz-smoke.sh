#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) and runs every one of
# them for a few seconds, side by side, on a copy of its seed corpus in
# fuzz/corpus/<target>/. A crash, a sanitizer report, an input running
# longer than ten seconds or a target without seeds fails the run; the
# input that did it is kept in the directory named at the end.
#   TESSEL_FUZZ_SECONDS   seconds per target (default 3)
#   TESSEL_FUZZ_BUILD_DIR build directory (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${TESSEL_FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${TESSEL_FUZZ_SECONDS:-3}"
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_FUZZ=ON \
  -DTESSEL_TESTS=OFF -DTESSEL_BENCH=OFF >/dev/null
if ! cmake --build "$build" -j"$(nproc)" >"$build/fuzz-build.log" 2>&1; then
  cat "$build/fuzz-build.log" >&2
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/tessel-fuzz-smoke-XXXXXX")"
targets=()
for source in fuzz/*_fuzz.cc; do
  name="$(basename "$source" .cc)"
  if [ ! -d "fuzz/corpus/$name" ]; then
    echo "fuzz-smoke: $name has no seeds in fuzz/corpus/$name" >&2
    exit 1
  fi
  targets+=("$name")
done

run_one() {
  local name="$1"
  mkdir -p "$work/$name/corpus"
  cp "$root/fuzz/corpus/$name"/* "$work/$name/corpus/"
  cd "$work/$name"
  if "$root/$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=70000 -print_final_stats=1 corpus >log 2>&1; then
    echo "$name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' log | grep -o '[0-9]*$') runs"
  else
    echo "$name: FAILED (see $work/$name/log)"
    tail -n 40 log
    return 1
  fi
}
export -f run_one
export root build seconds work
if printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one {}'; then
  rm -rf "$work"
else
  echo "fuzz-smoke: a target failed; its input is kept under $work" >&2
  exit 1
fi
