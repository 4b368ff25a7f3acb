#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Ostavel for 64-bit Windows and makes its two packages in dist/: a
# portable zip and an installer. On the way it installs MinGW-w64, Wine and
# NSIS, builds the cross Qt once into a cache outside the clone
# (tools/windows/build-qt.sh), builds the program and its tests in
# build-windows/, runs the tests under Wine, and tries both packages under
# Wine (tools/windows/try-packages.sh): the licences, the zip's program, the
# installer and the uninstaller silently and by their pages, with Ostavel
# running and not, an upgrade, and that nothing is left afterwards.
# OSTAVEL_JOBS (default 6) bounds the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${OSTAVEL_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}

tools/setup.sh
packages=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine nsis icoutils dpkg-dev zip unzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

qt=$(OSTAVEL_JOBS=$jobs tools/windows/build-qt.sh)
echo "Qt for Windows: $qt"

build=$root/build-windows
bin=$build/bin
# Every program, the tests too, lands in one folder beside the DLLs it needs,
# the way the packages lay it out.
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTAVEL_WERROR=ON \
  -DOSTAVEL_BUILD_BENCH=OFF -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$bin"

cmake --build "$build" -j "$jobs"

source tools/windows/dlls.sh
# The plugins: the windows platform and the native style for the program,
# offscreen as well for the tests.
plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll)
test_plugins=(platforms/qoffscreen.dll)
for plugin in "${plugins[@]}" "${test_plugins[@]}"; do
  mkdir -p "$bin/$(dirname "$plugin")"
  cp -u "$qt/plugins/$plugin" "$bin/$plugin"
done
mapfile -t dlls < <(needed_dlls "$qt" "$bin"/*.exe "${test_plugins[@]/#/$qt/plugins/}" "${plugins[@]/#/$qt/plugins/}")
cp -u "${dlls[@]}" "$bin/"

# The tests make their Wine prefixes in the build folder on first use.
tests/with-xvfb.sh ctest --test-dir "$build" --output-on-failure -j "$jobs"

tools/windows/package.sh "$build" "$qt" "${plugins[@]}"
tests/with-xvfb.sh tools/windows/try-packages.sh "$build"
