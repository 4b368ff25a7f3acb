#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one test in a home of its own, so that no test reads or writes the
# home of whoever runs the tests: HOME, the XDG folders, a runtime folder and
# TMPDIR, all in one new folder that is removed afterwards. A test must also
# leave nothing in its temporary folder: what it left fails the test.
set -euo pipefail
own=$(mktemp -d "${TMPDIR:-/tmp}/ostavel-test-XXXXXX")
trap 'rm -rf "$own"' EXIT
mkdir -m 700 "$own/home" "$own/runtime"
# Open to others as /tmp is: some tests hand files to another user.
mkdir -m 1777 "$own/temp"
chmod 711 "$own"
export HOME=$own/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
export XDG_RUNTIME_DIR=$own/runtime TMPDIR=$own/temp
status=0
"$@" || status=$?
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1)
if [ -n "$left" ]; then
  echo "FAIL: left in the temporary folder:" >&2
  echo "$left" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
