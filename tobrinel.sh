#!/usr/bin/env bash
# Builds Tobrinel when needed and splits the named PDFs, or the bundled sample.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The program and the plug-in it loads; the tests are built by ./test.sh.
"$root/scripts/setup.sh" tobrinel
# Options alone (such as -b) still split the sample.
named=false
for argument in "$@"; do
  case "$argument" in -*) ;; *) named=true ;; esac
done
if ! $named; then
  mkdir -p "$root/out"
  cp "$root/samples/mixed-sizes.pdf" "$root/out/mixed-sizes.pdf"
  echo "Splitting the sample: out/mixed-sizes.pdf" >&2
  set -- "$@" "$root/out/mixed-sizes.pdf"
fi
exec "$root/build/bin/tobrinel" "$@"
