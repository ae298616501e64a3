#!/usr/bin/env bash
# Runs the Windows installer and its uninstaller silently under Wine, in one
# fresh 64-bit prefix (so that both Program Files folders exist) holding fake
# viewer trees, and checks where the plug-in lands, the entry in the list of
# programs, that the Windows test host loads the installed plug-in and
# splits with it, and what the uninstaller removes and keeps.
#
#   run_installer_test.sh --work-dir DIR WINDOWS_BUILD_DIR VERSION
#
# Exit status: 0 passed, 1 failed, 77 skipped (the reason is printed).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ "${1:-}" = --work-dir ] && [ $# -eq 4 ] || { sed -n '8p' "${BASH_SOURCE[0]}" >&2; exit 2; }
work=$2 build=$3 version=$4
. "$here/wine_machine.sh"

# The whole run in one display session: a Wine started outside it would leave
# the prefix's desktop without a screen.
if [ -z "${TOBRINEL_INSTALLER_TEST_DISPLAY:-}" ]; then
  wine_machine_checks "$work"
  # The 32-bit installer sees C:\Program Files (x86) only in a 64-bit prefix.
  if command -v dpkg >/dev/null; then
    dpkg-query -W -f='${Status}' wine64 2>/dev/null | grep -q "install ok installed" ||
      skip "the 64-bit Wine is missing (apt-get install wine64): a 32-bit prefix has no Program Files (x86)"
  fi
  command -v xdotool >/dev/null || skip "xdotool is missing (apt-get install xdotool): nobody to press the setup's buttons"
  installer="$build/Tobrinel-$version-setup.exe"
  [ -f "$installer" ] || fail "no $installer (the Windows build makes it when makensis is installed)"
  build_test_host "$work"
  status=0
  TOBRINEL_INSTALLER_TEST_DISPLAY=1 timeout 600 "${display[@]}" "${BASH_SOURCE[0]}" "$@" || status=$?
  [ "$status" -ne 124 ] || fail "the installer test did not finish within 600 seconds"
  exit "$status"
fi

installer="$build/Tobrinel-$version-setup.exe"
export WINEPREFIX="$work/installer-prefix" WINEARCH=win64
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
echo "Making a fresh Wine prefix in $WINEPREFIX"
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "wineboot did not make the prefix"; }
wineserver -w
wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Decorated /d N /f >/dev/null 2>&1

drive="$WINEPREFIX/drive_c"
some="$drive/Program Files (x86)/SomeViewer/Plug_ins"
other="$drive/Program Files/OtherViewer/Plug_ins"
wide="$drive/Program Files/WideViewer/Plug_ins"
some_windows='C:\Program Files (x86)\SomeViewer\Plug_ins'
other_windows='C:\Program Files\OtherViewer\Plug_ins'
uninstaller_windows='C:\Program Files (x86)\Tobrinel\Uninstall Tobrinel.exe'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tobrinel'
shipped_table="$here/../../resources/Tobrinel.ini"
# Fake viewers: plug-ins of their own, 32-bit (the test host is such a module),
# and one 64-bit viewer, whose folder a 32-bit plug-in is no use in.
mkdir -p "$some" "$other" "$wide"
cp "$work/host/tobrinel_wine_host.exe" "$some/Other.api"
cp "$work/host/tobrinel_wine_host.exe" "$other/Other.api"
cp "$drive/windows/system32/version.dll" "$wide/Other.api"

failures=0
check() { # WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
# Runs a Windows program and waits for every process it started (the
# uninstaller runs on from a copy of itself); its output goes to $work/said.txt.
run() { local status=0; wine "$@" >"$work/said.txt" 2>&1 || status=$?; wineserver -w; tr -d '\r' <"$work/said.txt" >"$work/said"; return $status; }
said() { grep -qF -- "$1" "$work/said" || { echo "  it said: $(cat "$work/said")"; return 1; }; }
fails_with_2() { local status=0; run "$@" || status=$?; [ "$status" -eq 2 ] || { echo "  exit status $status"; return 1; }; }
registered() { wine reg query "$uninstall_key" /reg:32 2>/dev/null | tr -d '\r' >"$work/key"; grep -q DisplayName "$work/key"; }
value_is() { grep -qE "^ +$1 +REG_[A-Z]+ +$2\$" "$work/key" || { echo "  the key holds: $(cat "$work/key")"; return 1; }; }
installed_in() { [ -f "$1/Tobrinel.api" ] && cmp -s "$1/Tobrinel.ini" "$shipped_table"; }
nothing_in() { [ ! -e "$1/Tobrinel.api" ] && [ ! -e "$1/Tobrinel.ini" ] && [ -f "$1/Other.api" ]; }
uninstalled() { ! registered && [ ! -e "$drive/Program Files (x86)/Tobrinel" ]; }
# A window by its title, once it shows and stays (the setup's banner, shown
# while it searches, bears its title too).
window_titled() {
  local id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)
    if [ -n "$id" ]; then
      sleep 1
      [ "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)" = "$id" ] && { echo "$id"; return 0; }
    fi
    sleep 0.2
  done
  return 1
}
# The Return key, as typed into the window (no window manager gives it the focus).
press_return() { xdotool windowfocus "$1" && sleep 0.3 && xdotool key Return; }
# Waits up to 30 seconds for process PID to end with status 0.
wait_for() {
  for _ in $(seq 150); do kill -0 "$1" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$1" 2>/dev/null && { kill "$1"; echo "  it did not end"; return 1; }
  wait "$1"
}

# A person at the setup: waits for its window, clicks at X Y in it when
# given (the page's items lie at the same places every time) and types TEXT
# there when given, pictures the folder page as NAME-folder-page.png,
# presses Enter (Install) and, once the uninstaller is written, Enter again
# (Close).
install_by_hand() {
  local name=$1 x=${2:-} y=${3:-} text=${4:-} setup window
  wine "$installer" >"$work/said.txt" 2>&1 &
  setup=$!
  if window=$(window_titled "Tobrinel $version Setup"); then
    if [ -n "$x" ]; then
      xdotool mousemove --window "$window" "$x" "$y" click 1 && sleep 0.3
      [ -z "$text" ] || xdotool type --delay 20 "$text"
    fi
    import -window root "$pictures/$name-folder-page.png" 2>/dev/null || true
    press_return "$window"
    for _ in $(seq 100); do [ -f "$drive/Program Files (x86)/Tobrinel/Uninstall Tobrinel.exe" ] && break; sleep 0.2; done
    sleep 1
    import -window root "$pictures/$name-done.png" 2>/dev/null || true
    press_return "$window"
  fi
  wait_for $setup
}
pictures="$work/pictures"
rm -rf "$pictures"
mkdir -p "$pictures"

echo "Case: two 32-bit viewers and a 64-bit one; /S alone cannot choose"
check "/S fails with exit status 2" fails_with_2 "$installer" /S
check "it names both folders" said "$some_windows"
check "  (the second)" said "$other_windows"
check "and says how to name one" said "/S /D=FOLDER"
check "nothing is installed anywhere" eval 'nothing_in "$some" && nothing_in "$other" && nothing_in "$wide" && ! registered'

echo "Case: /S with a folder named by /D=, quoted as a program quotes an argument with blanks"
check "/S \"/D=$other_windows\" installs" run "$installer" /S "/D=$other_windows"
check "the plug-in and the shipped size table are in that folder" installed_in "$other"
check "and only there" eval 'nothing_in "$some" && nothing_in "$wide"'
check "the 64-bit viewer's folder is left alone" eval '[ "$(ls "$wide")" = Other.api ]'

echo "Case: /S alone installs again where Tobrinel is, though two viewers are there"
check "/S installs" run "$installer" /S
check "the plug-in and the shipped size table are in that folder" installed_in "$other"
check "and only there" eval 'nothing_in "$some"'

echo "Case: /S with another folder named by /D=: the plug-in moves there"
check "/S /D=$some_windows installs" run "$installer" /S "/D=$some_windows"
check "the plug-in and the shipped size table are in SomeViewer's Plug_ins" installed_in "$some"
check "and gone from where they were" nothing_in "$other"
check "the list of programs has Tobrinel" registered
check "  its name" value_is DisplayName "Tobrinel $version"
check "  its version" value_is DisplayVersion "$version"
check "  its publisher" value_is Publisher Tobrinel
check "  its folder" value_is InstallLocation "$(printf '%s' "$some_windows" | sed 's/[\\()]/\\&/g')"
check "  its uninstaller" value_is UninstallString "\"$(printf '%s' "$uninstaller_windows" | sed 's/[\\()]/\\&/g')\""
size_kb=$(sed -nE 's/^ +EstimatedSize +REG_DWORD +(0x[0-9a-f]+)$/\1/p' "$work/key")
files_kb=$(( $( (cat "$some/Tobrinel.api" "$some/Tobrinel.ini" "$drive/Program Files (x86)/Tobrinel/"*.txt 2>/dev/null ||
  true) | wc -c) / 1024 ))
check "  its size ($((size_kb)) KB) is that of the files installed ($files_kb KB)" \
  eval '[ -n "$size_kb" ] && [ $((size_kb)) -ge $files_kb ] && [ $((size_kb)) -le $((files_kb + 8)) ]'
# What the plug-in's "WebSite" opens is installed.
website=$(sed -n 's|^TOBRINEL_WEBSITE:STRING=file:///C:/||p' "$build/CMakeCache.txt")
if [ -n "$website" ]; then
  check "the README that WebSite opens is installed (C:/$website)" \
    cmp -s "$drive/${website//%20/ }" "$build/packaging/README.txt"
else
  echo "note: this build's WebSite opens $(sed -n 's|^TOBRINEL_WEBSITE:STRING=||p' "$build/CMakeCache.txt")"
fi

echo "Case: the Windows test host loads the installed plug-in and splits"
check "the test host passes" run "$work/host/tobrinel_wine_host.exe" "$some_windows\\Tobrinel.api"
check "  all its checks" said "all checks passed"

echo "Case: the uninstaller removes what was installed"
check "the uninstaller runs" run "$uninstaller_windows" /S
check "the plug-in and its size table are gone, the viewer's own plug-in stays" nothing_in "$some"
check "the entry and the uninstaller are gone" uninstalled

echo "Case: a person picks the second of two folders in the setup's list"
check "the setup window opens and ends" install_by_hand listed 150 153
wineserver -w
check "the plug-in and the shipped size table are in the folder picked" installed_in "$other"
check "and only there" nothing_in "$some"
check "the uninstaller removes them" eval 'run "$uninstaller_windows" /S && nothing_in "$other" && uninstalled'

echo "Case: /S alone with one 32-bit viewer; a size table changed after installing is kept"
rm "$other/Other.api"
check "/S installs into the one viewer's Plug_ins" eval 'run "$installer" /S && installed_in "$some"'
check "  and into no other" eval '[ -z "$(ls "$other")" ]' 
printf 'SIZE;Poster;996;1002;696;702\r\n' >>"$some/Tobrinel.ini"
cp "$some/Tobrinel.ini" "$work/changed.ini"
check "the uninstaller runs" run "$uninstaller_windows" /S
check "it says that it keeps the table" said "was changed after it was installed: it is kept"
check "the plug-in is gone" eval '[ ! -e "$some/Tobrinel.api" ]'
check "the changed table is there as it was" cmp -s "$some/Tobrinel.ini" "$work/changed.ini"
check "the entry and the uninstaller are gone" uninstalled

echo "Case: a person installs: the page offers the one folder found, Enter installs there"
rm -f "$some/Tobrinel.ini"
check "the setup window opens and ends" install_by_hand found
wineserver -w
check "the plug-in and the shipped size table are in the folder offered" installed_in "$some"
check "the list of programs has Tobrinel" registered
rm "$some/Tobrinel.api"
check "the uninstaller, after the plug-in was deleted by hand, removes the rest" \
  eval 'run "$uninstaller_windows" /S && nothing_in "$some" && uninstalled'

echo "Case: no 32-bit viewer"
rm "$some/Other.api"
check "/S fails with exit status 2" fails_with_2 "$installer" /S
check "it says none was found and how to name one" said "No Plug_ins folder holding 32-bit plug-ins was found"
check "/S /D= with a folder that does not exist fails with exit status 2" fails_with_2 "$installer" /S '/D=C:\nowhere'
check "  naming it" said 'C:\nowhere is not a folder'
check "nothing is registered" eval '! registered'
# A viewer outside Program Files, whose folder the person names.
elsewhere="$drive/Viewers/Plain/Plug_ins"
mkdir -p "$elsewhere"
cp "$work/host/tobrinel_wine_host.exe" "$elsewhere/Other.api"
check "a person types the folder into the setup's empty field" install_by_hand typed 206 260 'C:\Viewers\Plain\Plug_ins'
wineserver -w
check "the plug-in and the shipped size table are in the folder typed" installed_in "$elsewhere"
check "the uninstaller removes them" eval 'run "$uninstaller_windows" /S && nothing_in "$elsewhere" && uninstalled'
echo "pictures for a person to look at: $pictures"

[ "$failures" -eq 0 ] || fail "$failures check(s) failed"
echo "passed"
