#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one Windows test program under Wine for ctest (the build's
# CMAKE_CROSSCOMPILING_EMULATOR). The Wine prefix is WINEPREFIX, by default
# wine/ beside the programs' bin/ folder, made on first use. A Qt Test
# program under Wine writes nothing to a pipe, so its log goes to a file that
# is printed afterwards; any other program runs as it is. The exit code is
# the program's.
set -uo pipefail
program=$1
shift
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$program")/.." && pwd)/wine}
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Tests start side by side: one of them makes the prefix, the others wait.
mkdir -p "$(dirname "$WINEPREFIX")"
flock -o "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i'
case "$(basename "$program")" in
  tst_*)
    log=$(mktemp --suffix=.txt)
    trap 'rm -f "$log"' EXIT
    wine "$program" "$@" -o "$(winepath -w "$log"),txt"
    status=$?
    cat "$log"
    exit "$status"
    ;;
  *) exec wine "$program" "$@" ;;
esac
