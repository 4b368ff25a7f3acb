#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite: once in a normal
# build, once built with clang under AddressSanitizer and UndefinedBehavior-
# Sanitizer (any report fails the run), and then every fuzz target for a
# bounded time in that build (OSTAVEL_FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)

cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-tests -j "$jobs"
ctest --test-dir build-tests --output-on-failure -j "$jobs"

CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOSTAVEL_SANITIZE=ON -DOSTAVEL_FUZZ=ON -DOSTAVEL_BUILD_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

tools/fuzz.sh "${OSTAVEL_FUZZ_SECONDS:-60}" build-sanitize
