#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# try-packages.sh BUILD: tries dist/'s Windows packages under Wine, in a Wine
# prefix of their own, in the X server of DISPLAY (tools/windows.sh runs it
# through tests/with-xvfb.sh). The portable zip's program has to start with
# only what the zip holds; the installer has to install silently per
# machine with its Start-menu entry and its Apps & Features entry, its
# program has to start and save a file, and its silent uninstaller has to
# leave nothing of it behind. The installed program's window is left in
# BUILD/main-window-wine.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
maker=$(sed -n 's/^OSTAVEL_MAKER_NAME:STRING=//p' "$build/CMakeCache.txt")
name=Ostavel-$version-windows-x64

export WINEPREFIX=$build/wine-packages WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] && wineserver -k || true
rm -rf "$WINEPREFIX"
wineboot -i
drive=$WINEPREFIX/drive_c
programs="$drive/Program Files/Ostavel"
start_menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Ostavel.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostavel'

fail() {
  echo "try-packages: $*" >&2
  wineserver -k || true
  exit 1
}
# The id of the top-level window called $1, once it shows (30 s at most).
window_called() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
registry_value() {
  wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}

# The portable program, unpacked anywhere, finds everything beside it.
unzip -q "dist/$name.zip" -d "$drive/portable"
wine 'C:\portable\Ostavel\Ostavel.exe' &
window_called Ostavel >/dev/null || fail "the program of the zip shows no window"
wineserver -k || true
wait || true

wine "dist/$name-setup.exe" /S
wineserver -w
[ -f "$programs/Ostavel.exe" ] || fail "nothing installed under Program Files"
[ -f "$start_menu" ] || fail "no Start-menu entry"
[ "$(registry_value DisplayVersion)" = "$version" ] || fail "Apps & Features has no version $version"
[ "$(registry_value Publisher)" = "$maker" ] || fail "Apps & Features has not the maker $maker"

# The installed program starts, takes a message and saves it.
saved="$drive/users/Public/saved.txt"
rm -f "$saved"
wine 'C:\Program Files\Ostavel\Ostavel.exe' &
main=$(window_called Ostavel) || fail "the installed program shows no window"
sleep 1
import -window root "$build/main-window-wine.png"
xdotool windowfocus --sync "$main" key ctrl+a type 'SAVED UNDER WINE'
xdotool key alt+f Down Return
dialog=$(window_called "Save As") || fail "Save shows no file dialog"
xdotool windowfocus --sync "$dialog" type 'C:\users\Public\saved.txt'
xdotool key Return
for _ in $(seq 100); do
  [ -s "$saved" ] && break
  sleep 0.1
done
[ "$(cat "$saved" 2>/dev/null)" = $'SAVED UNDER WINE\r' ] || fail "the installed program did not save the file"
wineserver -k || true
wait || true

wine "$programs/Uninstall.exe" /S
wineserver -w
[ ! -e "$programs" ] || fail "the uninstaller left $(find "$programs" | head -n3)"
[ ! -e "$start_menu" ] || fail "the uninstaller left the Start-menu entry"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left the Apps & Features entry"
echo "try-packages: the zip and the installer work under Wine"
