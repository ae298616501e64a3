#!/usr/bin/env bash
# Times the tobrinel split, with and without "Keep bookmarks", against a plain
# `qpdf in.pdf out.pdf` rewrite and `cp` of the same file, on mixed-size PDFs
# (bench/MakeBenchPdf.cpp) of 10,000 and 100,001 pages with compressed
# streams and of 100,000 pages with plain ones; with --million also of
# 1,000,000 pages (about 700 MB, several minutes). The 100,001 pages go past
# the five digits of a page number. Every PDF has a bookmark per page: in page
# order, and, for the compressed files of up to 100,001 pages, in files of
# their own, reversed and shuffled. A tagged copy of the 100,001 pages (an
# element per page under a section per 1,000 pages) is timed against the
# untagged file. Then a scanned drawing set of 100 pages, each drawing one
# uncompressed 10 MB image, in four sizes (about 1 GB), and with --large-scans
# also one of 400 pages (about 4 GB): the split against the rewrite in time and
# peak memory, against `cp` in time, its peak in MB, and the bytes it reads
# against those it writes. Each size's first file is also rewritten by
# `mutool clean` (Debian's mupdf-tools), the peer figure. Every command's bytes
# read and written are shown beside its times. Prints each target as a ratio
# and whether it holds.
#
#   bench/run.sh [--million] [--large-scans] [--jobs] [--scans] [BUILD_DIR]
#
# --scans times only the scanned sets.
# Also times 8 files of 10,000 pages split with -j 2 against -j 1 (on a
# machine of at least two cores), and again with their earlier outputs named
# too; --jobs times only that.
#
# BUILD_DIR (default: build) must hold bin/tobrinel, bin/make_bench_pdf and
# bin/check_bench_split. Environment: BENCH_DIR (default /tmp/tobrinel-bench),
# a scratch folder for the PDFs and the outputs; RUNS (default 3) rounds, each
# running every command of one size once in turn, so that the commands
# compared share the machine's load; the fastest run of a command counts, by
# elapsed time and by processor time (user and system) alike, and its largest
# peak memory. RUNS_MILLION (default 1) rounds for 1,000,000 pages,
# RUNS_SCANS (default 3) for the scanned sets, which are removed afterwards.
# REFERENCE_BUILD, a build directory whose bin/tobrinel was built otherwise
# (say with -DTOBRINEL_HARDENING=OFF): its split of each size's first file is
# timed in the same rounds, and this build's must be no slower.
#
# The split also runs on a terminal (through `script`), where it draws its
# progress line: no slower than with stderr thrown away, once `script`'s own
# start (timed running nothing) is taken off. Where the desktop
# window is built, bench/window.sh times its split against the terminal's.
#
# After every timed split the report must count every page of the input, and
# the outputs are checked: their page counts, and a sample of pages by the text
# each draws (check_bench_split); the first split of each file also under
# `qpdf --check`.
#
# Before the timing, every mixed-size file and the tagged copy are split once
# more with libqpdf's writer (TOBRINEL_WRITER=libqpdf; the page-order file with
# -b too), and each output of the stored-bytes writer must mean what that one's
# does (compare_outputs: the objects after resolving, and the first, middle and
# last pages drawn by pdftoppm); their sizes are compared too. The scanned sets
# and the -j files are not compared.
set -euo pipefail

million=false
jobsOnly=false
scansOnly=false
largeScans=false
while [[ ${1:-} == --* ]]; do
    case $1 in
    --million) million=true ;;
    --large-scans) largeScans=true ;;
    --jobs) jobsOnly=true ;;
    --scans) scansOnly=true ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=${BENCH_DIR:-/tmp/tobrinel-bench}
runs=${RUNS:-3}
runsMillion=${RUNS_MILLION:-1}
timer=/usr/bin/time
reference=${REFERENCE_BUILD:+$(cd "$REFERENCE_BUILD" && pwd)}

for tool in "$build/bin/tobrinel" ${reference:+"$reference/bin/tobrinel"} "$build/bin/make_bench_pdf" \
    "$build/bin/check_bench_split" "$build/bin/compare_outputs" "$timer" "$(command -v qpdf)" "$(command -v pdftoppm)" \
    "$(command -v mutool)"; do
    [[ -x $tool ]] || { echo "missing: $tool" >&2; exit 2; }
done
mkdir -p "$work"

declare -A elapsed cpu memory checked bytesRead bytesWritten
verdicts=()
sizes=()

# run NAME COMMAND...: runs the command once and keeps its fastest times,
# largest peak memory and bytes read and written under NAME. The bytes are
# the kernel's count for the shell that runs the command, which takes in its
# child's once it has ended (rchar and wchar: through read and write calls
# and copies within the kernel alike, from the page cache or not).
# Elapsed time is the shell's clock around the command alone, in
# milliseconds: a split of 10,000 pages takes a few hundredths of a second,
# where time's own figure has two decimals.
run() {
    local name=$1 record="$work/time.txt" io="$work/io.txt" clock="$work/clock.txt" e u s m c r w
    shift
    "$timer" -f "%U %S %M" -o "$record" \
        sh -c 'io=$1 clock=$2; shift 2; start=$(date +%s%N); "$@" >/dev/null 2>&1 || exit 1; end=$(date +%s%N)
               echo $((end - start)) >"$clock"; grep -E "^(rchar|wchar)" /proc/$$/io >"$io"' \
        sh "$io" "$clock" "$@" || { echo "failed: $*" >&2; exit 1; }
    read -r u s m <"$record"
    e=$(awk '{ printf "%.3f", $1 / 1e9 }' "$clock")
    r=$(awk '$1 == "rchar:" { print $2 }' "$io")
    w=$(awk '$1 == "wchar:" { print $2 }' "$io")
    bytesRead[$name]=$r
    bytesWritten[$name]=$w
    c=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
    if [[ -z ${elapsed[$name]:-} ]] || awk -v a="$e" -v b="${elapsed[$name]}" 'BEGIN { exit !(a < b) }'; then
        elapsed[$name]=$e
    fi
    if [[ -z ${cpu[$name]:-} ]] || awk -v a="$c" -v b="${cpu[$name]}" 'BEGIN { exit !(a < b) }'; then
        cpu[$name]=$c
    fi
    if [[ -z ${memory[$name]:-} ]] || ((m > ${memory[$name]})); then
        memory[$name]=$m
    fi
}

# split PDF PAGES [--keep-bookmarks]: times one split and checks its outputs.
split() {
    local pdf=$1 pages=$2 base=${1%.pdf} name outputs
    name="tobrinel${3:+ -b} $(basename "$base")"
    run "$name" "$build/bin/tobrinel" --quiet ${3:+"$3"} "$pdf"
    grep -q "^Total Pages           : $pages"$'\r'"\$" "${base}_split_report.txt" ||
        { echo "$name: the report does not count all $pages pages" >&2; exit 1; }
    outputs=("$base"_*.pdf)
    "$build/bin/check_bench_split" "$pdf" "$pages" "${outputs[@]}" ||
        { echo "wrong outputs: $name" >&2; exit 1; }
    if [[ -z ${checked[$name]:-} ]]; then
        for output in "${outputs[@]}"; do
            qpdf --check "$output" >/dev/null || { echo "qpdf --check fails: $output" >&2; exit 1; }
        done
        checked[$name]=1
    fi
    rm -f "$base"_*.pdf "$base"_split_report.txt
}

# differ PDF [--keep-bookmarks]: splits with each writer, compares each pair
# of outputs and their sizes; the outputs go again.
differ() {
    local pdf=$1 base=${1%.pdf} name outputs output storedBytes=0 libqpdfBytes=0
    name="$(basename "$base")${2:+ -b}"
    mkdir -p "$work/libqpdf"
    TOBRINEL_WRITER=libqpdf "$build/bin/tobrinel" --quiet ${2:+"$2"} "$pdf" >/dev/null 2>&1 ||
        { echo "failed: libqpdf's writer on $pdf" >&2; exit 1; }
    outputs=("$base"_*.pdf)
    mv "${outputs[@]}" "$work/libqpdf/"
    "$build/bin/tobrinel" --quiet ${2:+"$2"} "$pdf" >/dev/null 2>&1 || { echo "failed: $pdf" >&2; exit 1; }
    for output in "${outputs[@]}"; do
        qpdf --check "$output" >/dev/null || { echo "qpdf --check fails: $output" >&2; exit 1; }
        "$build/bin/compare_outputs" "$output" "$work/libqpdf/$(basename "$output")" || exit 1
        storedBytes=$((storedBytes + $(stat -c %s "$output")))
        libqpdfBytes=$((libqpdfBytes + $(stat -c %s "$work/libqpdf/$(basename "$output")")))
    done
    sizes+=("$name: stored bytes $storedBytes, libqpdf's writer $libqpdfBytes")
    verdict "$name: output size, stored bytes / libqpdf's writer" "$(ratio "$storedBytes" "$libqpdfBytes")" 1.05
    rm -rf "$work/libqpdf" "$base"_*.pdf "$base"_split_report.txt
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# heading, row NAME: a table of the commands' figures.
heading() {
    printf '  %-28s %9s %9s %11s %10s %10s\n' command "elapsed s" "cpu s" "peak KB" "read MB" "written MB"
}
row() {
    printf '  %-28s %9s %9s %11s %10s %10s\n' "$1" "${elapsed[$1]}" "${cpu[$1]}" "${memory[$1]}" \
        "$(awk -v b="${bytesRead[$1]}" 'BEGIN { printf "%.1f", b / 1e6 }')" \
        "$(awk -v b="${bytesWritten[$1]}" 'BEGIN { printf "%.1f", b / 1e6 }')"
}

# verdict TEXT RATIO LIMIT: prints and keeps whether the ratio is within the limit.
verdict() {
    local result=holds
    awk -v r="$2" -v l="$3" 'BEGIN { exit !(r <= l) }' || result=MISSES
    printf '  %-58s %5s (target %s) %s\n' "$1" "$2" "$3" "$result"
    verdicts+=("$result: $1 $2 (target $3)")
}

# bench SIZE PAGES ROUNDS KIND [ORDER...]: makes the files of one size with
# streams of KIND (compressed or plain), bookmarks in page order (compared with
# qpdf and cp) and in each ORDER (reversed, shuffled); times every command once
# per round, in turn.
bench() {
    local size=$1 pages=$2 rounds=$3 kind=$4 base files=() pdf
    shift 4
    base="$work/$size.pdf"
    [[ -f $base ]] || "$build/bin/make_bench_pdf" "$base" "$pages" ${kind/compressed/}
    files+=("$base")
    for order in "$@"; do
        pdf="$work/$size-$order.pdf"
        [[ -f $pdf ]] || "$build/bin/make_bench_pdf" "$pdf" "$pages" "$order"
        files+=("$pdf")
    done
    printf '\n%s: the stored-bytes writer against libqpdf'"'"'s\n' "$size"
    for pdf in "${files[@]}"; do
        differ "$pdf"
    done
    differ "$base" --keep-bookmarks
    cat "${files[@]}" >/dev/null   # every command then reads them from the page cache
    for ((round = 0; round < rounds; ++round)); do
        run "cp $size" cp "$base" "$work/copy.pdf"
        run "qpdf $size" qpdf "$base" "$work/qpdf.pdf"
        run "mutool $size" mutool clean "$base" "$work/mutool.pdf"
        rm -f "$work/copy.pdf" "$work/qpdf.pdf" "$work/mutool.pdf"
        # With a terminal (`script` gives it one) the progress line is drawn;
        # `script` running nothing is its own cost, taken off the split's.
        run "script $size" script -qec true /dev/null
        run "terminal $size" script -qec "$(printf '%q ' "$build/bin/tobrinel" "$base")" /dev/null
        rm -f "${base%.pdf}"_*
        if [[ -n $reference ]]; then
            run "reference $size" "$reference/bin/tobrinel" --quiet "$base"
            rm -f "${base%.pdf}"_*
        fi
        for pdf in "${files[@]}"; do
            split "$pdf" "$pages"
            split "$pdf" "$pages" --keep-bookmarks
        done
    done

    printf '\n%s: %d pages, %s streams, %.1f MB; fastest of %d\n' "$size" "$pages" "$kind" \
        "$(awk -v s="$(stat -c %s "$base")" 'BEGIN { print s / 1e6 }')" "$rounds"
    heading
    for command in "cp $size" "qpdf $size" "mutool $size" "script $size" "terminal $size" ${reference:+"reference $size"}; do
        row "$command"
    done
    for pdf in "${files[@]}"; do
        for command in tobrinel "tobrinel -b"; do
            row "$command $(basename "${pdf%.pdf}")"
        done
    done
    local split="tobrinel $size" rewrite="qpdf $size"
    printf '  tobrinel / qpdf: elapsed %s, cpu %s, peak memory %s\n' \
        "$(ratio "${elapsed[$split]}" "${elapsed[$rewrite]}")" "$(ratio "${cpu[$split]}" "${cpu[$rewrite]}")" \
        "$(ratio "${memory[$split]}" "${memory[$rewrite]}")"
    printf '  tobrinel / mutool clean: elapsed %s, cpu %s, peak memory %s\n' \
        "$(ratio "${elapsed[$split]}" "${elapsed[mutool $size]}")" "$(ratio "${cpu[$split]}" "${cpu[mutool $size]}")" \
        "$(ratio "${memory[$split]}" "${memory[mutool $size]}")"
    if ((pages >= 100000)); then
        verdict "$size: tobrinel / qpdf, elapsed" "$(ratio "${elapsed[$split]}" "${elapsed[$rewrite]}")" 0.12
        verdict "$size: tobrinel / mutool clean, elapsed" "$(ratio "${elapsed[$split]}" "${elapsed[mutool $size]}")" 0.99
        verdict "$size: tobrinel / qpdf, peak memory" "$(ratio "${memory[$split]}" "${memory[$rewrite]}")" 0.15
        verdict "$size: tobrinel peak memory a page, KB" \
            "$(awk -v k="${memory[$split]}" -v p="$pages" 'BEGIN { printf "%.2f", k * 1.024 / p }')" 0.50
    fi
    verdict "$size: tobrinel on a terminal (less script's start) / tobrinel, elapsed" \
        "$(awk -v t="${elapsed[terminal $size]}" -v s="${elapsed[script $size]}" -v b="${elapsed[$split]}" \
            'BEGIN { printf "%.2f", (t - s) / b }')" 1.00
    if [[ -n $reference ]]; then
        printf '  tobrinel / reference build: elapsed %s, cpu %s\n' \
            "$(ratio "${elapsed[$split]}" "${elapsed[reference $size]}")" \
            "$(ratio "${cpu[$split]}" "${cpu[reference $size]}")"
        verdict "$size: tobrinel / reference build's, elapsed" \
            "$(ratio "${elapsed[$split]}" "${elapsed[reference $size]}")" 1.05
    fi
    for pdf in "${files[@]}"; do
        local file
        file=$(basename "${pdf%.pdf}")
        verdict "$file: tobrinel -b / tobrinel, elapsed" \
            "$(ratio "${elapsed[tobrinel -b $file]}" "${elapsed[tobrinel $file]}")" 1.15
    done
}

# checkJobs JOBS: each of the 8 files was split whole, into the outputs its report lists.
checkJobs() {
    local n
    for n in 1 2 3 4 5 6 7 8; do
        grep -q "^Total Pages           : 10000"$'\r'"\$" "$work/jobs/part${n}_split_report.txt" ||
            { echo "tobrinel -j $1: part$n.pdf was not split whole" >&2; exit 1; }
    done
    if compgen -G "$work/jobs/part*_*_split_report.txt" >/dev/null; then
        echo "tobrinel -j $1: an earlier output was split again" >&2
        exit 1
    fi
}

# benchJobs: 8 copies of the 10,000-page file split one at a time and two at
# once; then once more with their outputs named too, as `tobrinel -j 2 *.pdf`
# in the folder names them.
benchJobs() {
    local folder="$work/jobs" files=() n jobs
    [[ -f $work/mixed10k.pdf ]] || "$build/bin/make_bench_pdf" "$work/mixed10k.pdf" 10000
    mkdir -p "$folder"
    for n in 1 2 3 4 5 6 7 8; do
        cp "$work/mixed10k.pdf" "$folder/part$n.pdf"
        files+=("$folder/part$n.pdf")
    done
    cat "${files[@]}" >/dev/null
    for ((round = 0; round < runs; ++round)); do
        for jobs in 1 2; do
            run "tobrinel -j $jobs" "$build/bin/tobrinel" --quiet -j "$jobs" "${files[@]}"
            checkJobs "$jobs"
            # Again over the folder, the earlier outputs named too: the run's
            # checks, made before any file is split, skip them.
            run "tobrinel -j $jobs again" "$build/bin/tobrinel" --quiet -j "$jobs" "$folder"/*.pdf
            checkJobs "$jobs"
            rm -f "$folder"/part*_*
        done
    done
    printf '\n8 files of 10,000 pages; fastest of %d\n' "$runs"
    printf '  %-28s %9s %9s\n' command "elapsed s" "cpu s"
    for name in "tobrinel -j 1" "tobrinel -j 2" "tobrinel -j 1 again" "tobrinel -j 2 again"; do
        printf '  %-28s %9s %9s\n' "$name" "${elapsed[$name]}" "${cpu[$name]}"
    done
    verdict "8 files: tobrinel -j 2 / -j 1, elapsed" \
        "$(ratio "${elapsed[tobrinel -j 2]}" "${elapsed[tobrinel -j 1]}")" 0.60
    verdict "8 files and their outputs: tobrinel -j 2 / -j 1, elapsed" \
        "$(ratio "${elapsed[tobrinel -j 2 again]}" "${elapsed[tobrinel -j 1 again]}")" 0.60
    rm -r "$folder"
}

if $jobsOnly; then
    benchJobs
    printf '\nTargets\n'
    printf '  %s\n' "${verdicts[@]}"
    exit 0
fi

# scans SIZE PAGES ROUNDS: a scanned drawing set of PAGES pages of 10 MB
# images; the split against the rewrite, each once per round.
scans() {
    local size=$1 pages=$2 rounds=$3 pdf="$work/$1.pdf" split="tobrinel $1" rewrite="qpdf $1" megabytes
    [[ -f $pdf ]] || "$build/bin/make_bench_pdf" "$pdf" "$pages" images
    cat "$pdf" >/dev/null
    for ((round = 0; round < rounds; ++round)); do
        run "cp $size" cp "$pdf" "$work/copy.pdf"
        run "$rewrite" qpdf "$pdf" "$work/qpdf.pdf"
        run "mutool $size" mutool clean "$pdf" "$work/mutool.pdf"
        rm -f "$work/copy.pdf" "$work/qpdf.pdf" "$work/mutool.pdf"
        split "$pdf" "$pages"
    done
    printf '\n%s: %d pages of 10 MB images, %.1f MB; fastest of %d\n' "$size" "$pages" \
        "$(awk -v s="$(stat -c %s "$pdf")" 'BEGIN { print s / 1e6 }')" "$rounds"
    heading
    for command in "cp $size" "$rewrite" "mutool $size" "$split"; do
        row "$command"
    done
    megabytes=$(awk -v k="${memory[$split]}" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')
    printf '  tobrinel / mutool clean: elapsed %s, peak memory %s\n' \
        "$(ratio "${elapsed[$split]}" "${elapsed[mutool $size]}")" "$(ratio "${memory[$split]}" "${memory[mutool $size]}")"
    verdict "$size: tobrinel / qpdf, elapsed" "$(ratio "${elapsed[$split]}" "${elapsed[$rewrite]}")" 0.50
    verdict "$size: tobrinel / qpdf, peak memory" "$(ratio "${memory[$split]}" "${memory[$rewrite]}")" 1.10
    verdict "$size: tobrinel / cp, elapsed" "$(ratio "${elapsed[$split]}" "${elapsed[cp $size]}")" 1.00
    verdict "$size: tobrinel peak memory, MB" "$megabytes" 25
    verdict "$size: tobrinel bytes read / bytes written" \
        "$(ratio "${bytesRead[$split]}" "${bytesWritten[$split]}")" 1.05
    rm -f "$pdf"
}

# The scanned sets: 1 GB, and with --large-scans 4 GB.
allScans() {
    scans scans1g 100 "${RUNS_SCANS:-3}"
    if $largeScans; then
        scans scans4g 400 "${RUNS_SCANS:-3}"
    fi
    rm -f "$work/time.txt" "$work/io.txt" "$work/clock.txt"
}

if $scansOnly; then
    allScans
    printf '\nTargets\n'
    printf '  %s\n' "${verdicts[@]}"
    exit 0
fi

bench mixed10k 10000 "$runs" compressed reversed shuffled
benchJobs
bench mixed100001 100001 "$runs" compressed reversed shuffled
bench plain100k 100000 "$runs" plain

# The tagged copy, in rounds with the untagged file that it is compared with.
tagged=$work/mixed100001-tagged.pdf
[[ -f $tagged ]] || "$build/bin/make_bench_pdf" "$tagged" 100001 tagged
printf '\nmixed100001-tagged: the stored-bytes writer against libqpdf'"'"'s\n'
differ "$tagged"
cat "$work/mixed100001.pdf" "$tagged" >/dev/null
for ((round = 0; round < runs; ++round)); do
    split "$work/mixed100001.pdf" 100001
    split "$tagged" 100001
done
printf '\nmixed100001-tagged: %.1f MB; fastest of %d\n' \
    "$(awk -v s="$(stat -c %s "$tagged")" 'BEGIN { print s / 1e6 }')" "$runs"
printf '  %-28s %9s %9s %11s\n' "tobrinel mixed100001-tagged" "${elapsed[tobrinel mixed100001-tagged]}" \
    "${cpu[tobrinel mixed100001-tagged]}" "${memory[tobrinel mixed100001-tagged]}"
verdict "mixed100001-tagged: tobrinel / untagged, elapsed" \
    "$(ratio "${elapsed[tobrinel mixed100001-tagged]}" "${elapsed[tobrinel mixed100001]}")" 1.15
printf '  (cpu %s)\n' "$(ratio "${cpu[tobrinel mixed100001-tagged]}" "${cpu[tobrinel mixed100001]}")"
printf '\ntobrinel, 100,001 / 10,000 pages: elapsed %s, cpu %s\n' \
    "$(ratio "${elapsed[tobrinel mixed100001]}" "${elapsed[tobrinel mixed10k]}")" \
    "$(ratio "${cpu[tobrinel mixed100001]}" "${cpu[tobrinel mixed10k]}")"
if $million; then
    bench mixed1m 1000000 "$runsMillion" compressed
    verdict "tobrinel, 1,000,000 / 100,001 pages, elapsed" \
        "$(ratio "${elapsed[tobrinel mixed1m]}" "${elapsed[tobrinel mixed100001]}")" 10.50
fi
allScans

# The desktop window's split, where the window is built and can be shown.
if [[ -x $build/bin/tobrinel-window ]] && command -v Xvfb xdotool tmux >/dev/null; then
    windowLines=$(BENCH_DIR=$work RUNS=$runs "$root/bench/window.sh" "$build") ||
        { echo "failed: bench/window.sh" >&2; exit 1; }
    printf '%s\n' "$windowLines"
    verdicts+=("$(grep '^window / terminal with a thread' <<<"$windowLines")")
fi

printf '\nOutput sizes, all outputs of a split\n'
printf '  %s\n' "${sizes[@]}"
printf '\nTargets\n'
printf '  %s\n' "${verdicts[@]}"
