#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the sources as tools/test.sh does before it builds: every C++ file
# follows .clang-format, and every source and script names its licence in an
# SPDX line. Prints what is wrong and exits 1; prints nothing when all is well.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

report=$(mktemp)
trap 'rm -f "$report"' EXIT
# Templates hold CMake's @VARIABLES@, which are not C++ yet.
mapfile -t cxx < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${cxx[@]}" 2>"$report"; then
  grep -E '^[^ ].*: (error|warning):' "$report" | cut -d: -f1 | sort -u \
    | sed 's/$/: not formatted (clang-format -i)/' >&2
  status=1
fi

mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.h.in' '*.sh' '*.py' 'CMakeLists.txt' '*/CMakeLists.txt' '.ci/run')
for f in "${sources[@]}"; do
  if ! head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "$f: no SPDX-License-Identifier line" >&2
    status=1
  fi
done
exit "$status"
