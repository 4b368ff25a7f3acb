#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package.sh BUILD QT PLUGIN...: the two Windows packages of a built
# build-windows/ in dist/: a portable zip of the program with exactly the
# DLLs and the Qt plugins it loads and the licences of all of them, and an
# NSIS installer of the same files.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/dlls.sh
source tools/windows/qt-settings.sh
build=$(realpath "$1") qt=$2
shift 2
plugins=("$@")
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(setting CMAKE_PROJECT_VERSION)
app_id=$(setting OSTAVEL_APP_ID)
name=Ostavel-$version-windows-x64

stage=$build/stage/Ostavel
rm -rf "$build/stage"
cmake --install "$build" --prefix "$stage" >/dev/null
for plugin in "${plugins[@]}"; do
  mkdir -p "$stage/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin" "$stage/$plugin"
done
mapfile -t dlls < <(needed_dlls "$qt" "$stage/Ostavel.exe" "${plugins[@]/#/$stage/}")
cp "${dlls[@]}" "$stage/"
find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

# The licences of everything shipped, as Windows text files.
licenses=$stage/licenses
mkdir -p "$licenses"
text() { sed 's/\r*$/\r/' >"$licenses/$1"; }
shipped() { (cd "$stage" && find . -path ./licenses -prune -o -type f -iname "$1" -print | sed 's|^\./||' | sort); }
qt_files=$(shipped 'Qt6*.dll'; shipped 'q*.dll' | grep /)
gcc_files=$(shipped 'libgcc_s_*.dll'; shipped 'libstdc++*.dll')
mingw_runtime=gcc-mingw-w64-x86-64-posix-runtime
gcc_version=$(dpkg-query -W -f='${Version}' "$mingw_runtime")
gcc_source=$(dpkg-query -W -f='${source:Package} ${source:Version}' "$mingw_runtime")
mingw_source=$(dpkg-query -W -f='${source:Package} ${source:Version}' mingw-w64-x86-64-dev)
qt_upstream=${qt_version%%+*}

text Ostavel.txt <LICENSE
text LGPL-3.0.txt </usr/share/common-licenses/LGPL-3
text GPL-3.0.txt </usr/share/common-licenses/GPL-3
text Qt-Debian-copyright.txt </usr/share/doc/qt6-base-dev/copyright
text Qt.txt <<EOF
Qt $qt_upstream

Ostavel ships these files of the Qt toolkit, version $qt_upstream:

$(sed 's/^/    /' <<<"$qt_files")

They are licensed under the GNU Lesser General Public License, version 3
(LGPL-3.0.txt), which adds permissions to the GNU General Public License,
version 3 (GPL-3.0.txt). You may replace them with your own build of the
same Qt version; Ostavel loads them from its folder.

Source: they were built, without changes of Ostavel's own, from Debian's
qt6-base source package, version $qt_version (Qt $qt_upstream with Debian's
patches). It is kept in Debian's archive, and every published version of it
in Debian's snapshot archive:

    apt-get source qt6-base=$qt_version

Qt's own release of the same version is Qt $qt_upstream.
The build is Ostavel's tools/windows/build-qt.sh: CMake with the MinGW-w64
cross compiler ($gcc_source, GCC ${gcc_version%%-*}, POSIX threads) and these
options:

$(printf '    %s\n' "${qt_options[@]}")

Qt carries third-party code built into these files (among others FreeType,
HarfBuzz, libpng, libjpeg, PCRE2, zlib, double-conversion, md4c); their
copyright notices and licences are in Debian's copyright file of qt6-base,
Qt-Debian-copyright.txt.
EOF
{
  cat <<EOF
GCC runtime libraries

Ostavel ships these libraries of GCC ${gcc_version%%-*}, built by Debian's
$gcc_source package:

$(sed 's/^/    /' <<<"$gcc_files")

and Ostavel.exe has GCC's stack-protector library (libssp) linked in. They
are licensed under the GNU General Public License, version 3 (GPL-3.0.txt),
with the GCC Runtime Library Exception, version 3.1, which follows. Source:
apt-get source gcc-mingw-w64=${gcc_source#* } on Debian 12 (kept in Debian's
snapshot archive too).

EOF
  sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/requirements of the license of GCC\.$/p' \
    /usr/share/doc/gcc-mingw-w64-base/copyright
} | text GCC-runtime.txt
{
  cat <<EOF
MinGW-w64 runtime and winpthreads

Ostavel ships libwinpthread-1.dll, the winpthreads library of MinGW-w64,
and Ostavel.exe has MinGW-w64's C runtime start-up code linked in. Both are
from Debian's $mingw_source package; winpthreads is under the MIT licence
("expat" below) and BSD-style terms, the runtime under the Zope Public
License 2.1 and others. Debian's copyright file of the package follows.

EOF
  cat /usr/share/doc/mingw-w64-common/copyright
} | text MinGW-w64.txt
[ -n "$qt_files" ] && [ -n "$gcc_files" ] || { echo "package.sh: no Qt or GCC DLLs staged" >&2; exit 1; }
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$licenses/GCC-runtime.txt" ||
  { echo "package.sh: no GCC Runtime Library Exception found" >&2; exit 1; }

mkdir -p dist
rm -f "dist/$name.zip" "dist/$name-setup.exe"
(cd "$build/stage" && zip -qr9X "$OLDPWD/dist/$name.zip" Ostavel)

# The installer's lists of files, made from the staged tree: what it
# installs, what it checks is not in use, and what its uninstaller removes
# again, folders last.
files=$build/stage/files.nsh unfiles=$build/stage/unfiles.nsh inuse=$build/stage/inuse.nsh
: >"$files"
: >"$unfiles"
: >"$inuse"
while read -r folder; do
  relative=${folder#"$stage"}
  echo "SetOutPath \"\$INSTDIR${relative//\//\\}\"" >>"$files"
  find "$folder" -maxdepth 1 -type f | sort | while read -r file; do
    target="\$INSTDIR${relative//\//\\}\\$(basename "$file")"
    echo "File \"$file\"" >>"$files"
    echo "!insertmacro IN_USE \"$target\"" >>"$inuse"
    echo "!insertmacro REMOVE \"$target\"" >>"$unfiles"
  done
done < <(find "$stage" -type d | sort)
find "$stage" -mindepth 1 -type d | sort -r | while read -r folder; do
  relative=${folder#"$stage"}
  echo "RMDir \"\$INSTDIR${relative//\//\\}\"" >>"$unfiles"
done
stage_kb=$(find "$stage" -type f -printf '%s\n' | awk '{ total += $1 } END { print int((total + 1023) / 1024) }')

# The welcome and finish pages' side picture: the program's icon on white,
# in the size and the BMP format the pages take.
side=$build/stage/side.bmp
convert -size 164x314 xc:white app/data/icons/ostavel-128.png -geometry +18+40 -composite \
  -type TrueColor BMP3:"$side"

makensis -V2 -INPUTCHARSET UTF8 -DOUTFILE="$PWD/dist/$name-setup.exe" -DFILES_NSH="$files" \
  -DUNFILES_NSH="$unfiles" -DINUSE_NSH="$inuse" -DSTAGE_KB="$stage_kb" -DAPP_ID="$app_id" \
  -DLICENSE_FILE="$licenses/Ostavel.txt" -DICON="$build/app/windows/Ostavel.ico" \
  -DSIDE_BITMAP="$side" "$build/app/windows/installer.nsi"
ls -l dist/"$name".zip dist/"$name"-setup.exe
