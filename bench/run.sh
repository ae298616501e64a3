#!/usr/bin/env bash
# Times the tobrinel split against `qpdf in.pdf out.pdf` and `cp` on mixed-size
# PDFs of 10,000 and 100,001 pages with compressed streams, and of 100,000
# pages with plain ones (both kinds about 63 MB at 100,000 pages), and prints
# the ratios and peak memory. Each split must report every page of its input:
# the 100,001 pages go past the five digits of a page number.
#
#   bench/run.sh [BUILD_DIR]
#
# BUILD_DIR (default: build) must hold bin/tobrinel and bin/make_bench_pdf.
# Environment: BENCH_DIR (default /tmp/tobrinel-bench) for the PDFs and the
# outputs; RUNS (default 3) rounds, each running every command once in turn;
# the fastest run of a command counts, with its peak memory.
# Targets: with bookmarks off, tobrinel at most 0.9 times qpdf's time and 1.8
# times its peak memory on 100,000 pages; ten times the pages at most eleven
# times the time; on a terminal (through `script`, which gives it one), where
# it draws its progress line, no slower than with stderr thrown away.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=${BENCH_DIR:-/tmp/tobrinel-bench}
runs=${RUNS:-3}
timer=/usr/bin/time

for tool in "$build/bin/tobrinel" "$build/bin/make_bench_pdf" "$timer" "$(command -v qpdf)"; do
    [[ -x $tool ]] || { echo "missing: $tool" >&2; exit 2; }
done
mkdir -p "$work"

declare -A seconds memory

# run NAME COMMAND...: runs the command once; keeps its time and peak memory
# under NAME when it is the fastest run so far.
run() {
    local name=$1 record="$work/time.txt" t m
    shift
    "$timer" -f "%e %M" -o "$record" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    read -r t m <"$record"
    if [[ -z ${seconds[$name]:-} ]] || awk -v a="$t" -v b="${seconds[$name]}" 'BEGIN { exit !(a < b) }'; then
        seconds[$name]=$t
        memory[$name]=$m
    fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Inputs: name, pages, and "plain" for uncompressed streams.
for input in "mixed10k 10000" "mixed100001 100001" "plain100k 100000 plain"; do
    read -r name pages kind <<<"$input"
    pdf="$work/$name.pdf"
    [[ -f $pdf ]] || "$build/bin/make_bench_pdf" "$pdf" "$pages" $kind
    cat "$pdf" >/dev/null   # every command then reads it from the page cache
    for ((round = 0; round < runs; ++round)); do
        run "cp $name" cp "$pdf" "$work/copy.pdf"
        run "qpdf $name" qpdf "$pdf" "$work/qpdf.pdf"
        run "tobrinel $name" "$build/bin/tobrinel" "$pdf"
        run "tobrinel -b $name" "$build/bin/tobrinel" --keep-bookmarks "$pdf"
        run "terminal $name" script -qec "$(printf '%q ' "$build/bin/tobrinel" "$pdf")" /dev/null
    done
    grep -q "^Total Pages           : $pages"$'\r'"\$" "$work/${name}_split_report.txt" ||
        { echo "$name: the report does not count all $pages pages" >&2; exit 1; }
    rm -f "$work/${name}_"* "$work/copy.pdf" "$work/qpdf.pdf" "$work/time.txt"

    printf '\n%s: %d pages, %s streams, %.1f MB\n' "$name" "$pages" "${kind:-compressed}" \
        "$(awk -v s="$(stat -c %s "$pdf")" 'BEGIN { print s / 1e6 }')"
    for command in cp qpdf tobrinel "tobrinel -b" terminal; do
        printf '  %-12s %7s s %9s KB\n' "$command" "${seconds[$command $name]}" "${memory[$command $name]}"
    done
    printf '  tobrinel / qpdf:    time %s (target 0.90), peak memory %s (target 1.80)\n' \
        "$(ratio "${seconds[tobrinel $name]}" "${seconds[qpdf $name]}")" \
        "$(ratio "${memory[tobrinel $name]}" "${memory[qpdf $name]}")"
    printf '  tobrinel -b / qpdf: time %s, peak memory %s\n' \
        "$(ratio "${seconds[tobrinel -b $name]}" "${seconds[qpdf $name]}")" \
        "$(ratio "${memory[tobrinel -b $name]}" "${memory[qpdf $name]}")"
    printf '  terminal / tobrinel: time %s (target 1.00)\n' \
        "$(ratio "${seconds[terminal $name]}" "${seconds[tobrinel $name]}")"
done
printf '\ntobrinel, 100,001 / 10,000 pages: time %s (target at most 11.00)\n' \
    "$(ratio "${seconds[tobrinel mixed100001]}" "${seconds[tobrinel mixed10k]}")"
