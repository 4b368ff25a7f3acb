#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target under libFuzzer for a bounded time, side by side.
# Usage: tools/fuzz.sh [seconds per target, default 60; 0 skips] [build folder]
# The build folder is made with clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer and libFuzzer when it does not exist yet. New inputs go to a
# temporary folder; a crash leaves its input in the current folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-sanitize}
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "tools/fuzz.sh: seconds must be a whole number, not '$seconds'" >&2
  exit 2
fi
seconds=$((10#$seconds))
# libFuzzer takes -max_total_time=0 as no limit at all.
if [ "$seconds" -eq 0 ]; then
  echo "fuzzing skipped (0 seconds per target)"
  exit 0
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  tools/setup.sh
  CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOSTAVEL_SANITIZE=ON -DOSTAVEL_FUZZ=ON -DOSTAVEL_BUILD_BENCH=OFF
fi
targets=(fuzz_cipher fuzz_codec fuzz_messageform fuzz_load fuzz_model)
cmake --build "$build" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 \
    "$work/$t" "tests/fuzz/corpus/$t" >"$work/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$' || echo "?")
    echo "$t: no fault in ${seconds} s, $runs executions ($(( ${runs:-0} / seconds )) per second)"
  else
    echo "$t: FAILED"
    tail -n 40 "$work/$t.log"
    status=1
  fi
done
exit $status
