#!/usr/bin/env bash
# Builds Tobrinel for Linux and Windows when needed and runs the whole test
# suite, the Windows plug-in under Wine included.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" --windows
cd "$root/build"
ctest --output-on-failure -j "$(nproc)"
