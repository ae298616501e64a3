#!/bin/sh
# Packs the Windows build with `cpack -G ZIP` and checks that the zip holds
# the plug-in, its size table and the text on where they go, and nothing else.
# Usage: check_windows_zip.sh CPACK WINDOWS_BUILD_DIR WORK_DIR VERSION
set -eu
cpack=$1 build=$2 work=$3 version=$4
rm -rf "$work"
mkdir -p "$work"
"$cpack" -G ZIP --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack did not make the zip"; exit 1; }
zip="$work/Tobrinel-$version-win32.zip"
[ -f "$zip" ] || { ls "$work"; echo "FAIL: no $zip"; exit 1; }
entries=$(cd "$work" && cmake -E tar tf "$zip" | grep -v '/$' | sort | tr '\n' ' ')
expected="Tobrinel-$version-win32/README.txt Tobrinel-$version-win32/Tobrinel.api Tobrinel-$version-win32/Tobrinel.ini "
[ "$entries" = "$expected" ] || { echo "FAIL: the zip holds [$entries], not [$expected]"; exit 1; }
echo "passed: $zip"
