# SPDX-License-Identifier: MIT
# Sourced by tests/windows/wine-run.sh and tools/windows/screenshot.sh.
# prepare_wine_prefix: makes the Wine prefix WINEPREFIX on first use and
# gives it the message area's face. Wine has no Courier New and would show
# the message in a serif face; Liberation Mono, made to Courier New's
# metrics, stands in for it as a replacement of Wine's own, which programs
# see under the name they ask for (Qt does not look at Windows' font
# substitutes). So the tests and the screenshots show what a Windows user
# sees. Programs start side by side: one of them prepares the prefix, the
# others wait.
prepare_wine_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  flock -o "$WINEPREFIX.lock" sh -c '
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i
    [ -f "$WINEPREFIX/ostavel-fonts" ] && exit 0
    wine reg add "HKCU\\Software\\Wine\\Fonts\\Replacements" /v "Courier New" /d "Liberation Mono" /f >/dev/null &&
      touch "$WINEPREFIX/ostavel-fonts"'
}
