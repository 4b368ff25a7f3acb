#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Qt for 64-bit Windows from Debian's own qt6-base source (the same
# version as the host tools, which the cross build uses for moc, rcc and uic)
# into a cache outside the clone, keyed by the version and the options, and
# prints the folder. An existing complete build is reused as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${OSTAVEL_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}

source "$here/qt-settings.sh"
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
key=$(printf '%s\n' "$qt_version" "$compiler" "${qt_options[@]}" | cat - "$here/mingw-toolchain.cmake" |
  sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/ostavel
prefix=$cache/qt-${qt_version%%+*}-$key

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"
(
  cd "$work"
  # apt-get source needs a deb-src line for the archive apt already uses.
  if ! apt-get source --print-uris qt6-base="$qt_version" >/dev/null 2>&1; then
    src_list=/etc/apt/sources.list.d/ostavel-deb-src.sources
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list" >/dev/null
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee "${src_list%.sources}.list" >/dev/null
    fi
    $sudo apt-get update -qq
  fi
  apt-get source -qq qt6-base="$qt_version" >&2
) >&2
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
# Qt's own toolchain file names this one: a copy in the cache outlives the clone.
mkdir -p "$prefix"
cp "$here/mingw-toolchain.cmake" "$prefix/mingw-toolchain.cmake"
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${qt_options[@]}" >&2
cmake --build "$work/build" -j "$jobs" >&2
cmake --install "$work/build" >&2
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
