#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The packaging checks, one per ctest test: tests/packaging/CMakeLists.txt
# runs this with the check's name and sets the environment it reads.
set -euo pipefail

tree=$WORK_DIR/install-root # cmake --install with the prefix $tree/usr
debs=$WORK_DIR/deb
unpacked=$WORK_DIR/deb-root # dpkg -x of the package

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every file and link under a root, relative to it, against the list that
# CMake wrote (paths relative to the prefix /usr).
check_file_list() {
  local root=$1
  if ! diff -u <(sed 's|^|usr/|' "$INSTALLED_FILES") \
    <(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); then
    fail "the files under $root differ from the expected list (- expected, + found)"
  fi
}

# A key of the [Desktop Entry] group.
desktop_key() {
  sed -n "/^$2=/{s///p;q}" "$1"
}

the_deb() {
  local found=("$debs"/*.deb)
  if [ ${#found[@]} -ne 1 ] || [ ! -f "${found[0]}" ]; then
    fail "expected one package in $debs, found: ${found[*]}"
  fi
  echo "${found[0]}"
}

# The package that owns an installed file. A merged /usr reaches one file
# by two paths and dpkg knows only the one that its package lists.
owner_of() {
  local path=$1 candidate found
  for candidate in "$path" "/usr$path" "${path#/usr}" "$(realpath "$path")"; do
    if found=$(dpkg-query -S "$candidate" 2>/dev/null); then
      echo "${found%%:*}"
      return
    fi
  done
  fail "no installed package owns $path"
}

check_install_tree() {
  rm -rf "$tree"
  "$CMAKE" --install "$BUILD_DIR" --prefix "$tree/usr" >/dev/null
  check_file_list "$tree"
  [ -x "$tree/usr/bin/Ostavel" ] || fail "the program is not executable"
  [ "$(readlink "$tree/usr/bin/ostavel")" = Ostavel ] || fail "ostavel is not a link to Ostavel"
  [ "$(readlink "$tree/usr/share/man/man1/ostavel.1.gz")" = Ostavel.1.gz ] ||
    fail "ostavel.1.gz is not a link to the manual page"
  # Hardened as Debian's own builds are, without compiler notes.
  readelf -d "$tree/usr/bin/Ostavel" | grep -q 'FLAGS.*BIND_NOW' || fail "the program is not linked with -z now"
  readelf -lW "$tree/usr/bin/Ostavel" | grep -q GNU_RELRO || fail "the program has no RELRO segment"
  ! readelf -SW "$tree/usr/bin/Ostavel" | grep -q '\.comment' || fail "the program has a .comment section"

  local icon size kind
  for icon in "$tree"/usr/share/icons/hicolor/*/apps/*; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    kind=$(file -b "$icon")
    if [ "$size" = scalable ]; then
      [[ $kind == SVG* ]] || fail "$icon is not an SVG: $kind"
      rsvg-convert --width 16 --height 16 "$icon" >/dev/null || fail "$icon does not render"
    else
      [[ $kind == "PNG image data, ${size/x/ x }, "* ]] || fail "$icon is not a $size PNG: $kind"
    fi
  done
  # The launcher's 32 x 32 icon is the program icon, pixel for pixel.
  local differing
  differing=$(compare -metric AE "$PROGRAM_ICON" "$tree/usr/share/icons/hicolor/32x32/apps/$APP_ID.png" null: 2>&1) ||
    fail "the 32x32 icon differs from the program icon in $differing pixels: run tools/render-icons.sh"
}

check_metadata() {
  local desktop=$tree/usr/share/applications/$APP_ID.desktop
  local metainfo=$tree/usr/share/metainfo/$APP_ID.metainfo.xml
  local complaints
  complaints=$(desktop-file-validate "$desktop" 2>&1) || true
  [ -z "$complaints" ] || fail "desktop-file-validate: $complaints"
  appstreamcli validate --no-net "$metainfo"
  # Across the tree: the metainfo finds the desktop entry it launches.
  appstreamcli validate-tree --no-net "$tree"

  # The launcher starts the installed program, shows an installed icon and
  # is matched with the program's window by its class.
  [ -x "$tree/usr/bin/$(desktop_key "$desktop" Exec)" ] || fail "Exec does not name the installed program"
  [ "$(desktop_key "$desktop" Icon)" = "$APP_ID" ] || fail "Icon is not $APP_ID"
  [ "$(desktop_key "$desktop" StartupWMClass)" = Ostavel ] || fail "StartupWMClass is not the program's class"

  # The release histories begin with the version being built.
  local release changelog
  release=$(sed -n '/<release version="/{s/.*<release version="\([^"]*\)".*/\1/p;q}' "$metainfo")
  [ "$release" = "$PACKAGE_VERSION" ] || fail "the newest release in the metainfo is $release"
  changelog=$(mktemp)
  gzip -dc "$tree/usr/share/doc/$PACKAGE_NAME/changelog.gz" >"$changelog"
  release=$(dpkg-parsechangelog -l "$changelog" -S Version)
  rm -f "$changelog"
  [ "$release" = "$PACKAGE_VERSION" ] || fail "the newest changelog entry is $release"
}

check_deb_build() {
  rm -rf "$debs"
  "$CPACK" -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$debs"
  the_deb >/dev/null
}

check_deb_runs() {
  local deb
  deb=$(the_deb)
  [ "$(dpkg-deb -f "$deb" Package)" = "$PACKAGE_NAME" ] || fail "wrong package name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$PACKAGE_VERSION" ] || fail "wrong version"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"
  [[ $(dpkg-deb -f "$deb" Recommends) == *qt6-wayland* ]] || fail "the package does not recommend qt6-wayland"

  rm -rf "$unpacked"
  dpkg -x "$deb" "$unpacked"
  check_file_list "$unpacked"

  # Every library the program links comes from a package it depends on.
  local program=$unpacked/usr/bin/Ostavel depends library path owner
  depends=$(dpkg-deb -f "$deb" Depends | sed 's/[,|]/\n/g' | sed 's/(.*//; s/[[:space:]]//g')
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$program" | awk -v lib="$library" '$1 == lib { print $3 }')
    [ -n "$path" ] || fail "$library is not found"
    owner=$(owner_of "$path")
    grep -qx "$owner" <<<"$depends" || fail "$library comes from $owner, which the package does not depend on"
  done

  "$XVFB_RUNNER" "$0" run_unpacked
}

# Under the Xvfb of check_deb_runs: the unpacked program shows its main
# window with the launcher's class and its icon, and File > Exit ends it.
check_run_unpacked() {
  local desktop=$unpacked/usr/share/applications/$APP_ID.desktop window
  QT_QPA_PLATFORM=xcb "$unpacked/usr/bin/Ostavel" &
  local program=$!
  trap 'kill $program 2>/dev/null || true' EXIT
  # Wait for the window, or for the program to end without one.
  local found=$WORK_DIR/main-window-id
  timeout 60 xdotool search --sync --onlyvisible --name '^Ostavel$' >"$found" &
  local search=$!
  wait -n "$program" "$search" || true
  if ! kill -0 "$program" 2>/dev/null; then
    local early=0
    wait "$program" || early=$?
    fail "the program ended with status $early before showing its main window"
  fi
  wait "$search" || fail "the main window did not appear"
  window=$(head -n1 "$found")
  local class
  class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
  [ "$class" = "$(desktop_key "$desktop" StartupWMClass)" ] ||
    fail "the window's class $class is not the launcher's StartupWMClass"
  [[ $(xprop -id "$window" _NET_WM_ICON) == *"Icon (32 x 32):"* ]] || fail "the window has no 32x32 icon"

  xdotool windowfocus --sync "$window"
  xdotool key --delay 100 alt+f Up Return # Exit, the last item of the File menu
  local status=0
  timeout 60 tail --pid="$program" -f /dev/null || fail "the program did not end on Exit"
  wait "$program" || status=$?
  trap - EXIT
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# The README's steps after tools/run.sh, which builds the program and nothing
# else: in a build folder of its own, configured as run.sh configures it and
# holding the program alone (this build's, in place of compiling it again),
# cmake --install lays out every file and cpack -G DEB packs every one.
check_program_alone() {
  local fresh=$WORK_DIR/program-alone
  rm -rf "$fresh"
  "$CMAKE" -S "$SOURCE_DIR" -B "$fresh" -G "$GENERATOR" -DCMAKE_BUILD_TYPE=Release \
    -DOSTAVEL_BUILD_TESTS=OFF -DOSTAVEL_BUILD_BENCH=OFF -DOSTAVEL_APP_ID="$APP_ID" >/dev/null
  cp "$PROGRAM" "$fresh/app/Ostavel"

  "$CMAKE" --install "$fresh" --prefix "$fresh/tree/usr" >/dev/null || fail "cmake --install failed"
  check_file_list "$fresh/tree"

  (cd "$fresh" && "$CPACK" -G DEB >/dev/null) || fail "cpack -G DEB failed"
  local deb=$fresh/${PACKAGE_NAME}_${PACKAGE_VERSION}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || fail "cpack wrote no $(basename "$deb")"
  if ! diff -u <(sed 's|^|./usr/|' "$INSTALLED_FILES") \
    <(dpkg -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort); then
    fail "the package's files differ from the expected list (- expected, + found)"
  fi
}

# A value of the configuration header, unescaped from its C string literal.
header_value() {
  local line
  line=$(grep -E "^#define $1 \".*\"\$" "$CONFIG_HEADER") || fail "$CONFIG_HEADER defines no $1"
  line=${line#*\"}
  sed 's/\\\(.\)/\1/g' <<<"${line%\"}"
}

# The version and the settings that the configuration header gives the
# program are the ones in the desktop files, the manual page, the release
# history and the package.
check_settings_agree() {
  local version app_id maker
  version=$(header_value OSTAVEL_VERSION)
  app_id=$(header_value OSTAVEL_APP_ID)
  maker=$(header_value OSTAVEL_MAKER_NAME)
  [ "$version" = "$PACKAGE_VERSION" ] || fail "the header's version $version is not the project's $PACKAGE_VERSION"

  local desktop=$tree/usr/share/applications/$app_id.desktop
  local metainfo=$tree/usr/share/metainfo/$app_id.metainfo.xml
  [ -f "$desktop" ] || fail "no desktop entry named by the application id $app_id"
  [ -f "$metainfo" ] || fail "no metainfo named by the application id $app_id"
  [ "$(desktop_key "$desktop" Icon)" = "$app_id" ] || fail "the desktop entry's Icon is not $app_id"

  # id, launchable, developer, newest release and home page, one a line.
  local fields expected
  fields=$(python3 - "$metainfo" <<'PY'
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
for path in ("id", "launchable", "developer_name", "releases/release", "url[@type='homepage']"):
    node = root.find(path)
    print(node.get("version") if path == "releases/release" else node.text)
PY
  )
  local deb homepage
  deb=$(the_deb)
  homepage=$(dpkg-deb -f "$deb" Homepage)
  expected=$(printf '%s\n' "$app_id" "$app_id.desktop" "$maker" "$version" "$homepage")
  [ "$fields" = "$expected" ] || fail "the metainfo's id, launchable, developer, release and home page
$fields
are not
$expected"

  local manual
  manual=$(gzip -dc "$tree/usr/share/man/man1/Ostavel.1.gz")
  grep -qF "\"Ostavel $version\"" <<<"$manual" || fail "the manual page's title line does not name version $version"
  grep -qxF "Written by ${maker//\\/\\e}." <<<"$manual" || fail "the manual page does not name $maker as its author"

  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
  # The package holds the same files as the install tree.
  local contents file
  contents=$(mktemp -d)
  dpkg -x "$deb" "$contents"
  for file in "${desktop#"$tree"/}" "${metainfo#"$tree"/}" usr/share/man/man1/Ostavel.1.gz \
    "usr/share/doc/$PACKAGE_NAME/changelog.gz"; do
    cmp -s "$tree/$file" "$contents/$file" || {
      rm -rf "$contents"
      fail "$file differs between the install tree and the package"
    }
  done
  rm -rf "$contents"
}

check_deb_lintian() {
  local report scratch status=0
  # lintian leaves folders of its own in the temporary folder.
  scratch=$(mktemp -d)
  report=$(TMPDIR=$scratch lintian --fail-on error --display-info "$(the_deb)") || status=$?
  rm -rf "$scratch"
  [ "$status" -eq 0 ] || { echo "$report"; fail "lintian found errors"; }
  echo "$report"
  ! grep -E 'hardening-no-|binary-has-unneeded-section|no-manual-page' <<<"$report" ||
    fail "lintian finds the program less hardened or documented than Debian's own"
}

"check_$1"
