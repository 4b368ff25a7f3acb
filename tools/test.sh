#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds everything and runs the whole test suite: once in a normal
# build (and then the CI rows of the mutation table, tools/mutate.sh --ci),
# once with other build settings (another default key, maker, contact
# addresses and application id, so that nothing depends on the defaults),
# once built with clang under AddressSanitizer and UndefinedBehavior-
# Sanitizer (any report fails the run), and then every fuzz target for a
# bounded time in that build (OSTAVEL_FUZZ_SECONDS, default 60; 0 skips the
# fuzzing). Every build treats warnings as errors, and before any of them
# tools/check-sources.sh checks formatting and licence lines.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/check-sources.sh
jobs=$(nproc)

cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTAVEL_WERROR=ON
cmake --build build-tests -j "$jobs"
ctest --test-dir build-tests --output-on-failure -j "$jobs"

# The mutation table's CI rows (tools/mutations/*.txt, "ci: yes"): each
# breaks a rule on purpose in a scratch copy of the committed tree, built
# apart from every other build, and the tests named must fail.
tools/mutate.sh --ci -j "$jobs"

# The packaging checks run here too: the settings end up in the file names,
# the desktop files, the manual page and the package.
cmake -S . -B build-settings -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTAVEL_WERROR=ON \
  -DOSTAVEL_BUILD_BENCH=OFF -DOSTAVEL_DEFAULT_KEY=13 -DOSTAVEL_MAKER_NAME="Jane Doe" \
  -DOSTAVEL_PROGRAM_ADDRESS=a@b.test -DOSTAVEL_PERSONAL_ADDRESS=c@d.test \
  -DOSTAVEL_APP_ID=org.example.OstavelOther
cmake --build build-settings -j "$jobs"
ctest --test-dir build-settings --output-on-failure -j "$jobs"

CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTAVEL_WERROR=ON \
  -DOSTAVEL_SANITIZE=ON -DOSTAVEL_FUZZ=ON -DOSTAVEL_BUILD_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

tools/fuzz.sh "${OSTAVEL_FUZZ_SECONDS:-60}" build-sanitize
