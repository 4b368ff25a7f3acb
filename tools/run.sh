#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds in Release and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTAVEL_BUILD_TESTS=OFF -DOSTAVEL_BUILD_BENCH=OFF
cmake --build build --target Ostavel
exec build/app/Ostavel
