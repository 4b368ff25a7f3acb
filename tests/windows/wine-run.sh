#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one Windows test program under Wine for ctest (the build's
# CMAKE_CROSSCOMPILING_EMULATOR). The Wine prefix is WINEPREFIX, by default
# wine/ beside the programs' bin/ folder, made on first use with the fonts of
# tests/windows/wine-prefix.sh. A Qt Test program under Wine writes nothing
# to a pipe, so its log goes to a file that is printed afterwards; any other
# program runs as it is. The exit code is the program's.
set -uo pipefail
program=$1
shift
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$program")/.." && pwd)/wine}
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
source "$(dirname "$0")/wine-prefix.sh"
prepare_wine_prefix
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
