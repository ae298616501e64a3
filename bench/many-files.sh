#!/usr/bin/env bash
# Times one run over many small files against the split work of as many runs
# of one file each: a run's checks of the files named, and each save's check
# against them, must cost the same per file however many are named. The split
# work of the separate runs is their time less that of as many starts of the
# program that split nothing (`--about`). Prints the ratio; the target is at
# most 1.2.
#
#   bench/many-files.sh [BUILD_DIR] [COUNT]
#
# BUILD_DIR (default: build) holds bin/tobrinel; COUNT (default 2000) files,
# each a copy of samples/mixed-sizes.pdf, in BENCH_DIR (default
# /tmp/tobrinel-bench)/many, removed afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
count=${2:-2000}
program=$(cd "$build" && pwd)/bin/tobrinel
scratch=${BENCH_DIR:-/tmp/tobrinel-bench}/many
rm -rf "$scratch"
mkdir -p "$scratch/one" "$scratch/each"
for ((i = 1; i <= count; i++)); do
    cp "$here/samples/mixed-sizes.pdf" "$scratch/one/f$i.pdf"
    cp "$here/samples/mixed-sizes.pdf" "$scratch/each/f$i.pdf"
done
now() { date +%s.%N; }
since() { awk -v from="$1" -v to="$(now)" 'BEGIN { printf "%.2f", to - from }'; }
start=$(now)
"$program" --quiet "$scratch"/one/f*.pdf
one=$(since "$start")
start=$(now)
for ((i = 1; i <= count; i++)); do "$program" --quiet "$scratch/each/f$i.pdf"; done
each=$(since "$start")
start=$(now)
for ((i = 1; i <= count; i++)); do "$program" --about >/dev/null; done
starts=$(since "$start")
rm -rf "$scratch"
ratio=$(awk -v one="$one" -v each="$each" -v starts="$starts" 'BEGIN { printf "%.2f", one / (each - starts) }')
holds=$(awk -v ratio="$ratio" 'BEGIN { print (ratio <= 1.2) ? 1 : 0 }')
echo "one run over $count files: ${one} s; $count runs: ${each} s, of which starting: ${starts} s"
echo "one run / the split work of separate runs: $ratio (target 1.2): $([ "$holds" = 1 ] && echo holds || echo FAILS)"
