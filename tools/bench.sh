#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds in Release and runs every benchmark; the figures are ratios to a
# floor measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTAVEL_BUILD_TESTS=OFF
cmake --build build-bench
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_messagearea
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_light
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_limits
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_textcost
build-bench/bench/bench_textform
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_bigfile
BENCH_SCRAMBLES=1 QT_QPA_PLATFORM=offscreen build-bench/bench/bench_bigfile
QT_QPA_PLATFORM=xcb tests/with-xvfb.sh build-bench/bench/bench_startup build-bench/app/Ostavel build-bench/bench/minimal_window
QT_QPA_PLATFORM=xcb tests/with-xvfb.sh build-bench/bench/bench_startup build-bench/app/Ostavel build-bench/bench/bare_textbox 31 1.05
