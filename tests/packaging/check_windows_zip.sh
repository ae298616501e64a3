#!/bin/sh
# Packs the Windows build with `cpack -G ZIP` and checks that the zip holds
# the plug-in, its size table, the text on where they go and the licence,
# and nothing else; that its DLL has no debug sections while the build's keeps
# them; and that the text says what a user must know before installing.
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
top="Tobrinel-$version-win32"
expected="$top/LICENSE.txt $top/README.txt $top/Tobrinel.api $top/Tobrinel.ini "
[ "$entries" = "$expected" ] || { echo "FAIL: the zip holds [$entries], not [$expected]"; exit 1; }
(cd "$work" && cmake -E tar xf "$zip")

debugSections() { i686-w64-mingw32-objdump -h "$1" | grep -c ' \.debug_' || true; }
[ "$(debugSections "$work/$top/Tobrinel.api")" -eq 0 ] ||
  { echo "FAIL: the zip's Tobrinel.api has debug sections"; exit 1; }
[ "$(debugSections "$build/bin/Plug_ins/Tobrinel.api")" -gt 0 ] ||
  { echo "FAIL: the build's Tobrinel.api lost its debug sections"; exit 1; }

# The texts are Windows texts: every line ends in CR LF.
readme="$work/$top/README.txt"
for text in "$readme" "$work/$top/LICENSE.txt"; do
  if grep -q "$(printf '[^\r]$')" "$text"; then
    echo "FAIL: $text has lines that do not end in CR LF"; exit 1
  fi
done
for phrase in "Version $version" "32-bit viewer" "Plug_ins folder inside the" "administrator" "Apache License, Version 2.0"; do
  grep -q "$phrase" "$readme" || { echo "FAIL: README.txt does not say \"$phrase\""; exit 1; }
done
grep -q "Apache License" "$work/$top/LICENSE.txt" || { echo "FAIL: LICENSE.txt is not the licence"; exit 1; }
echo "passed: $zip"
