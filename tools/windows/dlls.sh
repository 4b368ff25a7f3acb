# SPDX-License-Identifier: MIT
# Sourced by tools/windows.sh and tools/windows/package.sh.
# needed_dlls QT FILE...: the DLLs the files load, found where the cross Qt
# and MinGW keep them, and the ones those load in turn, one path a line.
# Windows' own DLLs are found in neither place and are not listed.
needed_dlls() {
  local qt=$1
  shift
  local folders=("$qt/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
    /usr/x86_64-w64-mingw32/lib)
  local pending=("$@") seen=() file name folder
  while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r name; do
      for folder in "${folders[@]}"; do
        if [ -f "$folder/$name" ]; then
          if [[ " ${seen[*]} " != *" $folder/$name "* ]]; then
            seen+=("$folder/$name")
            pending+=("$folder/$name")
          fi
          break
        fi
      done
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
  done
  [ ${#seen[@]} -eq 0 ] || printf '%s\n' "${seen[@]}"
}
