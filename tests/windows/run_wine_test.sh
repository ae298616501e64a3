#!/usr/bin/env bash
# Runs the 32-bit Windows plug-in under Wine: cross-builds the Windows test
# host with MinGW-w64, loads the plug-in into it and lets it check one split.
# Under Xvfb (or on the display in DISPLAY) the host also takes pictures of the
# Options dialog and the progress window, kept as PNG files for a person.
#
#   run_wine_test.sh [--work-dir DIR] PLUGIN.api
#   run_wine_test.sh [--work-dir DIR] WINDOWS_BUILD_DIR   (finds Tobrinel.api there)
#
# Exit status: 0 passed, 1 failed, 77 skipped (the reason is printed).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work="$root/build-wine"
target=""
while [ $# -gt 0 ]; do
  case "$1" in
    --work-dir) work="$2"; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) target="$1"; shift ;;
  esac
done
[ -n "$target" ] || { sed -n '2,9p' "${BASH_SOURCE[0]}" >&2; exit 2; }

. "$here/wine_machine.sh"
wine_machine_checks "$work"
build_test_host "$work"

if [ -d "$target" ]; then
  plugin=""
  for candidate in "$target/bin/Plug_ins/Tobrinel.api" "$target/bin/Tobrinel.api" "$target/Tobrinel.api"; do
    [ -f "$candidate" ] && { plugin="$candidate"; break; }
  done
  [ -n "$plugin" ] || plugin=$(find "$target" -name Tobrinel.api -type f -print -quit)
  [ -n "$plugin" ] || fail "no Tobrinel.api in $target (cmake --preset windows && cmake --build --preset windows)"
else
  plugin="$target"
fi
[ -f "$plugin" ] || fail "no plug-in at $plugin"

# A Wine prefix of the test's own, unless the caller names one.
own_prefix=false
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$work/wineprefix"
  own_prefix=true
  [ -d "$WINEPREFIX" ] || export WINEARCH=win32
fi
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

pictures="$work/pictures"
rm -rf "$pictures"
mkdir -p "$pictures"
windows_pictures=$(windows_path "$pictures")
windows_plugin=$(windows_path "$plugin")

echo "Running $plugin in the Windows test host under Wine"
# One display session for every Wine process: a Wine started outside it would
# leave the prefix's desktop without a screen. In a prefix of its own the test
# lets Wine draw the window frames (no window manager runs under Xvfb), and
# waits for Wine to wind down before the display goes.
session='
  if [ "$1" = own ]; then
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Decorated /d N /f >/dev/null 2>&1
  fi
  status=0
  wine "$2" --pictures "$3" "$4" || status=$?
  [ "$1" != own ] || wineserver -w
  exit $status'
status=0
prefix_kind=$($own_prefix && echo own || echo foreign)
timeout 300 "${display[@]}" bash -c "$session" session "$prefix_kind" "$work/host/tobrinel_wine_host.exe" \
  "$windows_pictures" "$windows_plugin" | tr -d '\r' || status=$?
[ "$status" -ne 124 ] || fail "the test host did not finish within 300 seconds"

for bmp in "$pictures"/*.bmp; do
  [ -f "$bmp" ] || continue
  python3 "$here/bmp_to_png.py" "$bmp" "${bmp%.bmp}.png" && rm "$bmp" && echo "picture for a person to look at: ${bmp%.bmp}.png"
done
echo "Files on the Wine drive: $WINEPREFIX/drive_c/tobrinel-test"
[ "$status" -eq 0 ] || fail "the Windows test host reported failures (exit status $status)"
echo "passed"
