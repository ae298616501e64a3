#!/bin/sh
# Checks the Windows build of the plug-in module: a 32-bit x86 DLL whose one
# export is PlugInMain, undecorated; that imports from Windows' own DLLs only;
# and that carries exactly bitmap 101 and dialogs 103 and 104, each in English
# (United Kingdom).
# Usage: check_dll.sh MODULE   (OBJDUMP names another objdump for PE files)
set -eu

module=${1:?usage: check_dll.sh MODULE}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[ -f "$module" ] || { echo "FAIL: no module at $module" >&2; exit 1; }
headers=$("$objdump" -p "$module")

case $("$objdump" -f "$module") in
    *"file format pei-i386"*"architecture: i386"*) ;;
    *) fail "not a 32-bit x86 PE image" ;;
esac
printf '%s\n' "$headers" | grep -q '^	DLL$' || fail "not marked as a DLL"

exports=$(printf '%s\n' "$headers" | awk '
    /\[(Name Pointer\/Ordinal|Ordinal\/Name Pointer)\] Table/ { names = 1; next }
    names && /^[[:space:]]*$/ { names = 0 }
    names && /^\t\[/ { print $NF }')
[ "$exports" = "PlugInMain" ] || fail "exports are [$(echo $exports)], not PlugInMain alone"

# Windows' own DLLs; msvcrt.dll is the C runtime that comes with Windows.
for dll in $(printf '%s\n' "$headers" | sed -n 's/^	DLL Name: //p' | tr 'A-Z' 'a-z'); do
    case $dll in
        kernel32.dll | user32.dll | gdi32.dll | shell32.dll | advapi32.dll | comctl32.dll | msvcrt.dll) ;;
        *) fail "imports from $dll" ;;
    esac
done

# The resource tree as type/name/language, in the hexadecimal that objdump
# prints: bitmap (2) 101 is 2/65, dialogs (5) 103 and 104 are 5/67 and 5/68;
# English (United Kingdom) is 809.
resources=$(printf '%s\n' "$headers" | awk '
    /Resource Directory section:/ { tree = 1; next }
    tree && /^[[:space:]]*$/ { tree = 0 }
    tree && /Entry: ID: 0x/ {
        line = $0
        sub(/^[0-9a-f]+/, "", line)
        match(line, /^ */)
        depth = RLENGTH
        id = line
        sub(/.*ID: 0x0*/, "", id)
        sub(/,.*/, "", id)
        if (typeDepth == "" || depth <= typeDepth) { typeDepth = depth; type = id }
        else if (nameDepth == "" || depth <= nameDepth) { nameDepth = depth; name = id }
        else print type "/" name "/" id
    }' | sort | tr '\n' ' ')
[ "$resources" = "2/65/809 5/67/809 5/68/809 " ] || fail "resources are [$resources]"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "OK: $module"
