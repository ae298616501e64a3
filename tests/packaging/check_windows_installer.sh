#!/bin/sh
# Brings the Windows build's installer up to date (makensis fails the build on
# any warning) and checks that it is a 32-bit Windows program made by NSIS.
# What it does when run is tested under Wine (run_installer_test.sh).
# Usage: check_windows_installer.sh CMAKE WINDOWS_BUILD_DIR VERSION
set -eu
cmake=$1 build=$2 version=$3
"$cmake" --build "$build" --target tobrinel_installer ||
  { echo "FAIL: the installer does not build (is nsis installed? scripts/setup.sh --windows installs it)"; exit 1; }
installer="$build/Tobrinel-$version-setup.exe"
[ -f "$installer" ] || { echo "FAIL: no $installer"; exit 1; }
kind=$(file -b "$installer")
case $kind in
*"PE32 executable (GUI) Intel 80386"*"Nullsoft Installer"*) ;;
*) echo "FAIL: $installer is $kind"; exit 1 ;;
esac
echo "passed: $installer"
