#!/usr/bin/env bash
# Installs what the build needs (when it is missing) and builds into build/.
#   setup.sh            the Linux build: plug-in, stand-in viewer, tests
#   setup.sh --windows  also the 32-bit Windows plug-in and its installer
#                       (build-windows/) and Wine to run them; without Wine
#                       the Windows tests are skipped
#   setup.sh --sanitize only the sanitizer build (build-sanitize/): the Linux
#                       build with clang, AddressSanitizer and
#                       UndefinedBehaviorSanitizer, and the fuzz targets
#   setup.sh TARGET...  only those targets of the Linux build and what they
#                       need, such as `tobrinel` (the program and its plug-in)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
windows=false
sanitize=false
if [ "${1:-}" = --windows ]; then
  windows=true
  shift
elif [ "${1:-}" = --sanitize ]; then
  sanitize=true
  shift
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
updated=false

# Installs the packages that are not installed yet; gives false when apt-get fails.
# A first argument --no-install-recommends is handed to apt-get.
install_missing() {
  local missing=() options=()
  if [ "${1:-}" = --no-install-recommends ]; then
    options=("$1")
    shift
  fi
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}" >&2
  if ! $updated; then
    $sudo apt-get update -q >&2 || return 1
    updated=true
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${options[@]}" "${missing[@]}" >&2
}

# windres preprocesses the resource script with the MinGW C compiler; the tests
# draw pages with poppler's pdftoppm, make the Debian package (dpkg-dev, file),
# read the manual page (man-db) and check the census's JSON (nlohmann-json3-dev).
install_missing cmake ninja-build g++ pkg-config libqpdf-dev zlib1g-dev qpdf libgtest-dev libgoogle-perftools-dev \
  binutils-mingw-w64-i686 gcc-mingw-w64-i686 python3 time poppler-utils mupdf-tools dpkg-dev file man-db nlohmann-json3-dev
# The package is checked by Debian's own checkers, lintian and hardening-check
# (from devscripts, whose many recommendations it does not need), and the
# completion by typing at a bash with bash-completion in a tmux terminal.
install_missing --no-install-recommends lintian devscripts bash-completion tmux
# The desktop window: GTK 4's C++ interface and poppler's GLib interface to
# build it; its tests run it on a virtual X screen (Xvfb), work it with
# xdotool, take screenshots with ImageMagick, and check its desktop entry.
install_missing libgtkmm-4.0-dev libpoppler-glib-dev xvfb xauth xdotool imagemagick desktop-file-utils

# ccache, where it is installed, keeps rebuilds short.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

if $sanitize; then
  # libclang-rt-14-dev holds the sanitizers' runtimes and libFuzzer.
  install_missing clang libclang-rt-14-dev
  cmake --preset sanitize -S "$root" "${launcher[@]}" >/dev/null
  cmake --build --preset sanitize -j "$(nproc)" >&2
  exit 0
fi

configure=()
if $windows; then
  # makensis makes the installer, as part of the Windows build.
  install_missing g++-mingw-w64-i686 nsis
  cmake --preset windows -S "$root" >/dev/null
  cmake --build --preset windows -j "$(nproc)" >&2
  configure+=(-DTOBRINEL_WINDOWS_BUILD_DIR="$root/build-windows")
  # Wine runs the Windows tests; a machine that cannot have it skips them.
  # The installer's test needs the 64-bit Wine too, for a prefix with both
  # Program Files folders.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386 && updated=false
  fi
  # xdotool presses the setup's buttons, and ImageMagick pictures its pages.
  install_missing wine wine32:i386 wine64 xvfb xauth xdotool imagemagick ||
    echo "Wine could not be installed: the Windows tests will be skipped" >&2
fi

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >/dev/null
cmake --build "$root/build" -j "$(nproc)" "${targets[@]}" >&2
