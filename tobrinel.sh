#!/usr/bin/env bash
# Builds Tobrinel when needed and splits the named PDFs, or the bundled sample.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
if [ $# -eq 0 ]; then
  mkdir -p "$root/out"
  cp "$root/samples/mixed-sizes.pdf" "$root/out/mixed-sizes.pdf"
  echo "Splitting the sample: out/mixed-sizes.pdf" >&2
  set -- "$root/out/mixed-sizes.pdf"
fi
exec "$root/build/bin/tobrinel" "$@"
