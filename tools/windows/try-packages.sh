#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# try-packages.sh BUILD: tries dist/'s Windows packages (or OSTAVEL_DIST's)
# under Wine as a Windows user and an administrator would, in the X server of
# DISPLAY (tools/windows.sh runs it through tests/with-xvfb.sh), in a Wine
# prefix (set to Windows 10) and a home folder of its own that are removed
# afterwards, with Wine's menu builder off so that nothing reaches the
# user's own menus and icons.
# - both packages carry the licences; the zip's program starts alone;
# - the installer refuses a Windows older than 10;
# - setup and uninstaller have the program's icon;
# - silently it installs per machine: the Start-menu entry starts the
#   program in the user's own folder, Apps & Features has the entry with its
#   size, the setup's copyright is the About window's rights line, and the
#   program starts and saves a file;
# - installer and uninstaller, silent and by their pages, refuse while
#   Ostavel runs (the program itself, or a stand-in holding its mutex) and
#   change nothing; by pages the user closes it and retries;
# - an upgrade replaces the installed copy; the uninstallers leave nothing,
#   not even their copy in the Temp folder.
# Every check runs and reports; the exit code is 1 if any failed. The
# installed program's window is left in BUILD/main-window-wine.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$(realpath "$1")
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(setting CMAKE_PROJECT_VERSION)
maker=$(setting OSTAVEL_MAKER_NAME)
app_id=$(setting OSTAVEL_APP_ID)
# The About window's rights line, as the program has it.
rights=$(sed -n 's/^#define OSTAVEL_RIGHTS_LINE "\(.*\)"$/\1/p' "$build/ui/generated/ui/Config.h" |
  sed 's/\\\(.\)/\1/g')
name=Ostavel-$version-windows-x64
# OSTAVEL_DIST: another folder of packages to try (older ones, say).
dist=${OSTAVEL_DIST:-$root/dist}
setup=$dist/$name-setup.exe
zip=$dist/$name.zip
started=$SECONDS

scratch=$(mktemp -d "$build/try-packages.XXXXXX")
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share XDG_CONFIG_HOME=$scratch/home/.config
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME"
finish() {
  wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT

failures=0
check() { # check MESSAGE COMMAND...: reports MESSAGE when the command fails
  local message=$1
  shift
  if ! "$@"; then
    echo "try-packages: FAILED: $message" >&2
    failures=$((failures + 1))
  fi
}
fatal() {
  echo "try-packages: FAILED: $*" >&2
  exit 1
}

# The probe asks Windows itself: shortcuts, version information, mutexes,
# windows' texts, exit codes of commands run as they are written.
probe=$scratch/probe.exe
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -s -Wall -Wextra -Werror -municode -static \
  -o "$probe" tools/windows/probe.cpp -lole32 -luuid -lversion
wineboot -i >/dev/null 2>&1
drive=$WINEPREFIX/drive_c
programs_win='C:\Program Files\Ostavel'
programs="$drive/Program Files/Ostavel"
start_menu_win='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Ostavel.lnk'
start_menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Ostavel.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostavel'
mutex="Global\\$app_id.running"
setup_title="Ostavel $version Setup"
uninstall_title="Ostavel $version Uninstall"
temp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
temp=$(winepath -u "$temp")

# The id of the top-level window whose title matches the pattern $1, once
# it shows (30 s at most).
window_called() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# press TITLE TEXT KEY...: once a window of TITLE shows TEXT (a page's
# button, a message), presses the keys in it, as its user would.
press() {
  local title=$1 text=$2 id
  shift 2
  wine "$probe" wait-for "$title" "$text" || { echo "no \"$text\" in \"$title\"" >&2; return 1; }
  id=$(window_called "^$title") || return 1
  xdotool windowfocus --sync "$id" key --delay 100 "$@"
}
registry_value() {
  wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}
has_entry() { wine reg query "$key" >/dev/null 2>&1; }
# What is installed, by name, size and time, and the entry: equal before
# and after a refused run when nothing changed.
snapshot() {
  (cd "$programs" 2>/dev/null && find . -type f -printf '%p %s %T@\n' | sort)
  wine reg query "$key" 2>/dev/null | tr -d '\r'
}
# Runs Windows' own way and gives the exit code: 0 when it was $1.
exits_with() {
  local expected=$1 code=0
  shift
  timeout 300 wine "$@" || code=$?
  [ "$code" -eq "$expected" ] || { echo "exit code $code, not $expected" >&2; return 1; }
}
# code: the exit code of the background command $1 once it has ended (60 s
# at most; then it is stopped and counts as 124). Not in a subshell, which
# could not wait for it.
ended() {
  code=0
  for _ in $(seq 600); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    kill "$1"
  fi
  wait "$1" || code=$?
  [ "$code" -ne 143 ] || code=124
}
start_program() { # the installed program, in the background, until its window shows
  wine "$programs_win\\Ostavel.exe" &
  window_called '^Ostavel$' >/dev/null
}
stop_all() {
  wineserver -k 2>/dev/null || true
  wait || true
}
nothing_left() {
  [ ! -e "$programs" ] || { echo "left: $(find "$programs" | head -n3)" >&2; return 1; }
  [ ! -e "$start_menu" ] || { echo "the Start-menu entry is left" >&2; return 1; }
  ! has_entry || { echo "the Apps & Features entry is left" >&2; return 1; }
}
temp_clean() {
  local left
  left=$(find "$temp" -mindepth 1 -maxdepth 1 \( -name '~nsu*' -o -name '*.cmd' \) | head -n3)
  [ -z "$left" ] || { echo "left in Temp: $left" >&2; return 1; }
}

# The program's icon, not the installer tool's: the images of the build's
# Ostavel.ico, read from the resources of the setup and of the uninstaller.
icon_images() { # icon_images FOLDER: each image's index, size and checksum
  (cd "$1" && for image in *.png; do echo "${image#*_} $(md5sum <"$image" | cut -c1-32)"; done)
}
program_icon() { # program_icon EXE
  local folder
  folder=$(mktemp -d "$scratch/icon.XXXXXX")
  mkdir "$folder/exe" "$folder/ico"
  wrestool -x -t 14 "$1" -o "$folder/exe.ico" 2>/dev/null && icotool -x -o "$folder/exe" "$folder/exe.ico" ||
    { echo "no icon in $1" >&2; return 1; }
  icotool -x -o "$folder/ico" "$build/app/windows/Ostavel.ico"
  [ "$(icon_images "$folder/exe")" = "$(icon_images "$folder/ico")" ] ||
    { echo "the icon of $1 is not Ostavel.ico" >&2; return 1; }
}

# --- The licences, in both packages.
licences_in() { # licences_in FOLDER: the licences folder of an unpacked package
  local folder=$1/licenses dll
  for file in Ostavel GPL-3.0 LGPL-3.0 Qt Qt-Debian-copyright GCC-runtime MinGW-w64; do
    [ -s "$folder/$file.txt" ] || { echo "no licenses\\$file.txt" >&2; return 1; }
  done
  diff -q <(tr -d '\r' <"$folder/Ostavel.txt") LICENSE >/dev/null || { echo "Ostavel.txt is not LICENSE" >&2; return 1; }
  for dll in "$1"/Qt6*.dll "$1"/*/q*.dll; do
    grep -qF "${dll#"$1"/}" "$folder/Qt.txt" || { echo "Qt.txt does not name ${dll#"$1"/}" >&2; return 1; }
  done
  grep -q "qt6-base=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)" "$folder/Qt.txt" &&
    grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$folder/GCC-runtime.txt" &&
    grep -q 'winpthreads' "$folder/MinGW-w64.txt" &&
    grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$folder/LGPL-3.0.txt" ||
    { echo "a licence text is missing its contents" >&2; return 1; }
}
unzip -q "$zip" -d "$drive/portable"
check "the zip's licences" licences_in "$drive/portable/Ostavel"

# --- The zip's program, unpacked anywhere, finds everything beside it.
wine 'C:\portable\Ostavel\Ostavel.exe' &
check "the program of the zip shows a window" window_called '^Ostavel$' >/dev/null
stop_all

# --- An older Windows is refused, silently with its exit code.
wine winecfg -v win7
check "the installer refuses Windows 7 (exit code 4)" exits_with 4 "$setup" /S
check "Windows 7: nothing installed" nothing_left
wine winecfg -v win10

# --- A file that cannot be written stops a new installation, which is
# taken back whole: here a folder stands where a licence file goes.
blocker="$programs/licenses/Qt.txt"
mkdir -p "$blocker"
check "a file that cannot be written: exit code 2" exits_with 2 "$setup" /S
taken_back() {
  local left
  left=$(find "$programs" -type f | head -n3)
  [ -z "$left" ] || { echo "left: $left" >&2; return 1; }
  [ ! -e "$start_menu" ] && ! has_entry || { echo "an entry or a shortcut is left" >&2; return 1; }
}
check "a file that cannot be written: the installation taken back" taken_back
rm -rf "$programs"

# --- A silent installation.
check "the silent installation" exits_with 0 "$setup" /S
quiet_uninstall=$(registry_value QuietUninstallString)
[ -f "$programs/Ostavel.exe" ] || fatal "nothing installed under Program Files"
check "the installed licences" licences_in "$programs"
check "a Start-menu entry" test -f "$start_menu"
shortcut=$(wine "$probe" shortcut "$start_menu_win" | tr -d '\r')
shortcut_value() { sed -n "s/^$1=//p" <<<"$shortcut"; }
shortcut_folder() {
  local folder expanded
  folder=$(shortcut_value folder) expanded=$(shortcut_value expanded)
  [ "$folder" = '%HOMEDRIVE%%HOMEPATH%' ] && [ -d "$(winepath -u "$expanded")" ] ||
    { echo "the shortcut starts in \"$folder\" ($expanded)" >&2; return 1; }
}
check "the Start-menu entry starts Ostavel in the user's own folder" shortcut_folder
check "the Start-menu entry starts Ostavel.exe" test "$(shortcut_value target)" = "$programs_win\\Ostavel.exe"
check "the setup has the program's icon" program_icon "$setup"
check "the uninstaller has the program's icon" program_icon "$programs/Uninstall.exe"
check "Apps & Features has the version $version" test "$(registry_value DisplayVersion)" = "$version"
check "Apps & Features has the maker $maker" test "$(registry_value Publisher)" = "$maker"
check "Apps & Features has the program's icon" test "$(registry_value DisplayIcon)" = "$programs_win\\Ostavel.exe,0"
estimated_size() {
  local kb size
  kb=$(find "$programs" -type f -printf '%s\n' | awk '{ total += $1 } END { print int(total / 1024) }')
  size=$(registry_value EstimatedSize)
  size=$((size))
  # Rounded per folder and file: a few KB either way.
  [ $((size - kb)) -le 8 ] && [ $((kb - size)) -le 8 ] ||
    { echo "EstimatedSize $size KB, the files $kb KB" >&2; return 1; }
}
check "Apps & Features has the installed size" estimated_size
check "the setup's copyright is the rights line \"$rights\"" \
  test "$(wine "$probe" version "$setup" LegalCopyright | tr -d '\r')" = "$rights"

# --- The installed program starts, takes a message and saves it.
saved="$drive/users/Public/saved.txt"
rm -f "$saved"
wine "$programs_win\\Ostavel.exe" &
main=$(window_called '^Ostavel$') || fatal "the installed program shows no window"
sleep 1
import -window root "$build/main-window-wine.png"
xdotool windowfocus --sync "$main" key ctrl+a type 'SAVED UNDER WINE'
xdotool key alt+f Down Return
dialog=$(window_called "^Save As$") || fatal "Save shows no file dialog"
xdotool windowfocus --sync "$dialog" type 'C:\users\Public\saved.txt'
xdotool key Return
for _ in $(seq 100); do
  [ -s "$saved" ] && break
  sleep 0.1
done
check "the installed program saves a file" test "$(cat "$saved" 2>/dev/null)" = $'SAVED UNDER WINE\r'

# --- While the program runs, neither installer nor uninstaller touches it:
# silently they exit with 3, by pages they ask, and Cancel changes nothing.
before=$(snapshot)
unchanged() { [ "$(snapshot)" = "$before" ] || { echo "the installed copy changed" >&2; return 1; }; }
check "install over the running program: exit code 3" exits_with 3 "$setup" /S
check "install over the running program: nothing changed" unchanged
check "uninstall of the running program: exit code 3" exits_with 3 "$probe" run "$quiet_uninstall"
check "uninstall of the running program: nothing changed" unchanged
# The program holds no mutex yet: the installer finds its files in use once
# the folder is chosen. A copy that holds it is found at the start.
asked_to_close() {
  for _ in 1 2 3 4; do
    if wine "$probe" wait-for "$setup_title" "&Retry" 0 >/dev/null; then
      press "$setup_title" "&Retry" Escape
      return
    fi
    press "$setup_title" "" Return || return
    wine "$probe" wait-for "$setup_title" "&Retry" 2 >/dev/null || true
  done
  return 1
}
wine "$setup" &
pages=$!
check "install by pages over the running program asks to close it" asked_to_close
ended "$pages"
check "install by pages, Cancel: exit code 3" test "$code" -eq 3
check "install by pages, Cancel: nothing changed" unchanged
stop_all

# The same for a copy of Ostavel that only its mutex shows (another user's,
# or one started from elsewhere), here a stand-in holding it.
wine "$probe" hold-mutex "$mutex" >"$scratch/holder" &
holder=$!
holding() {
  for _ in $(seq 300); do
    grep -q holding "$scratch/holder" && return 0
    sleep 0.1
  done
  return 1
}
holding || fatal "the stand-in holds no mutex"
check "install while the mutex is held: exit code 3" exits_with 3 "$setup" /S
check "uninstall while the mutex is held: exit code 3" exits_with 3 "$probe" run "$quiet_uninstall"
check "the mutex held: nothing changed" unchanged
# By pages: the user closes Ostavel and clicks Retry, and the uninstaller
# goes on.
wine "$probe" run "\"$programs_win\\Uninstall.exe\" _?=$programs_win" &
pages=$!
check "uninstall by pages asks to close Ostavel" press "$uninstall_title" "&Retry" Escape
ended "$pages"
check "uninstall by pages, Cancel: exit code 3" test "$code" -eq 3
check "uninstall by pages, Cancel: nothing changed" unchanged
wine "$probe" run "\"$programs_win\\Uninstall.exe\" _?=$programs_win" &
pages=$!
wine "$probe" wait-for "$uninstall_title" "&Retry" >/dev/null || true
wine "$probe" release "$mutex" || true
wait "$holder" || true
check "uninstall by pages, Retry once Ostavel is closed" press "$uninstall_title" "&Retry" Return
check "uninstall by pages: the confirmation page" press "$uninstall_title" "&Uninstall" Return
check "uninstall by pages: the last page" press "$uninstall_title" "&Close" Return
ended "$pages"
check "uninstall by pages: exit code 0" test "$code" -eq 0
wineserver -w
check "uninstall by pages leaves nothing" nothing_left

# --- Installation by pages: welcome, licence, folder, progress, finish,
# whose "Start Ostavel" starts the program.
wine "$setup" &
pages=$!
check "install by pages: the welcome page" press "$setup_title" "&Next >" Return
check "install by pages: the licence page shows Ostavel's licence" press "$setup_title" \
  "$(sed -n 5p LICENSE)" Return
check "install by pages: the folder page" press "$setup_title" "&Install" Return
check "install by pages: the finish page starts Ostavel" press "$setup_title" "Start Ostavel" Return
ended "$pages"
check "install by pages: exit code 0" test "$code" -eq 0
check "install by pages: the program started from the finish page" window_called '^Ostavel$' >/dev/null
stop_all

# --- An upgrade over the installed copy replaces its files, one entry.
echo "an older program" >"$programs/Ostavel.exe"
check "the upgrade" exits_with 0 "$setup" /S
check "the upgrade replaces the program" cmp -s "$programs/Ostavel.exe" "$build/stage/Ostavel/Ostavel.exe"
check "the upgrade keeps one entry" test "$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null |
  tr -d '\r' | grep -c '\\Ostavel$')" -eq 1

# --- The silent uninstaller as Apps & Features runs it: nothing left, not
# even its own copy in the Temp folder once it has ended.
wine "$programs_win\\Uninstall.exe" /S
wineserver -w
check "the silent uninstaller leaves nothing" nothing_left
check "the silent uninstaller leaves nothing in Temp" temp_clean
# And in place, as QuietUninstallString runs it, with its exit code.
check "the reinstallation" exits_with 0 "$setup" /S
check "the quiet uninstall: exit code 0" exits_with 0 "$probe" run "$(registry_value QuietUninstallString)"
wineserver -w
check "the quiet uninstall leaves nothing" nothing_left
check "the quiet uninstall leaves nothing in Temp" temp_clean

echo "try-packages: $failures failed, $((SECONDS - started)) s"
[ "$failures" -eq 0 ] || exit 1
echo "try-packages: the zip and the installer work under Wine"
