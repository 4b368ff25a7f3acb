#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package.sh BUILD QT PLUGIN...: the two Windows packages of a built
# build-windows/ in dist/: a portable zip of the program with exactly the
# DLLs and the Qt plugins it loads, and an NSIS installer of the same files.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/dlls.sh
build=$(realpath "$1") qt=$2
shift 2
plugins=("$@")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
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

mkdir -p dist
rm -f "dist/$name.zip" "dist/$name-setup.exe"
(cd "$build/stage" && zip -qr9X "$OLDPWD/dist/$name.zip" Ostavel)

# The installer's lists of files, made from the staged tree: what it
# installs, and what its uninstaller removes again, folders last.
files=$build/stage/files.nsh unfiles=$build/stage/unfiles.nsh
: >"$files"
: >"$unfiles"
while read -r folder; do
  relative=${folder#"$stage"}
  echo "SetOutPath \"\$INSTDIR${relative//\//\\}\"" >>"$files"
  find "$folder" -maxdepth 1 -type f | sort | while read -r file; do
    echo "File \"$file\"" >>"$files"
    echo "Delete \"\$INSTDIR${relative//\//\\}\\$(basename "$file")\"" >>"$unfiles"
  done
done < <(find "$stage" -type d | sort)
find "$stage" -mindepth 1 -type d | sort -r | while read -r folder; do
  relative=${folder#"$stage"}
  echo "RMDir \"\$INSTDIR${relative//\//\\}\"" >>"$unfiles"
done
makensis -V2 -DOUTFILE="$PWD/dist/$name-setup.exe" -DFILES_NSH="$files" -DUNFILES_NSH="$unfiles" \
  "$build/app/windows/installer.nsi"
ls -l dist/"$name".zip dist/"$name"-setup.exe
