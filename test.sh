#!/usr/bin/env bash
# Builds Tobrinel for Linux and Windows when needed and runs the whole test
# suite, the Windows plug-in under Wine included; then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for
# TOBRINEL_FUZZ_SECONDS seconds (45 unless set).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" --windows
(cd "$root/build" && ctest --output-on-failure -j "$(nproc)")
"$root/scripts/setup.sh" --sanitize
(cd "$root" && ctest --preset sanitize -j "$(nproc)")
"$root/scripts/fuzz.sh" "${TOBRINEL_FUZZ_SECONDS:-45}"
