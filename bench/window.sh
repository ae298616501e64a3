#!/usr/bin/env bash
# The split in the desktop window against the split at a terminal (`tobrinel
# -i`), on the mixed-size file of 100,001 pages: the time a person waits, from
# pressing "Split" in the Options dialog to the question after the report.
# Both are driven as a person drives them, the window on a virtual X screen
# (Xvfb, xdotool), the terminal in tmux, and both are watched the same way,
# every 10 ms; the fastest of RUNS (default 3) rounds counts.
#
# A program with threads counts every shared pointer's references with atomic
# instructions, and the window's toolkit starts threads of its own: that
# alone costs the split about a tenth. So the terminal's split is timed also
# with one idle thread (bench_idle_thread), and the window, whose redraws are
# throttled, must cost at most 1.05 times that; what the threads cost is
# shown beside it.
#
#   bench/window.sh [BUILD_DIR]
#
# Environment: BENCH_DIR (default /tmp/tobrinel-bench), RUNS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=${BENCH_DIR:-/tmp/tobrinel-bench}/window
runs=${RUNS:-3}
pages=100001
idleThread=$build/bin/bench_idle_thread.so
[[ -f $idleThread ]] || { echo "missing: $idleThread" >&2; exit 2; }
for tool in "$build/bin/tobrinel" "$build/bin/tobrinel-window" "$build/bin/make_bench_pdf" \
    "$(command -v Xvfb)" "$(command -v xdotool)" "$(command -v tmux)"; do
    [[ -x $tool ]] || { echo "missing: $tool (built with the window, and Xvfb, xdotool and tmux installed?)" >&2; exit 2; }
done
mkdir -p "$work/home"
source=$work/mixed$pages.pdf
[[ -f $source ]] || "$build/bin/make_bench_pdf" "$source" "$pages" >/dev/null

# A virtual screen of our own; Xvfb writes its display's number when ready.
exec {ready}< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset 2>/dev/null & echo "pid $!")
read -r -u "$ready" _ xvfbPid
read -r -t 10 -u "$ready" number || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number GDK_BACKEND=x11 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory HOME=$work/home
session=tobrinel-bench-$$
trap 'kill "$xvfbPid" 2>/dev/null; tmux kill-session -t "$session" 2>/dev/null || true' EXIT

now() { date +%s.%N; }
# waitFor SECONDS COMMAND...: runs the command every 10 ms until it succeeds.
waitFor() {
    local until
    until=$(awk -v n="$(now)" -v s="$1" 'BEGIN { printf "%.3f", n + s }')
    shift
    until "$@" >/dev/null 2>&1; do
        awk -v n="$(now)" -v u="$until" 'BEGIN { exit !(n > u) }' && return 1
        sleep 0.01
    done
}
windowNamed() { xdotool search --onlyvisible --name "$1" | head -n 1 | grep .; }
# A click in the window's corner gives it the keys, as a person's would.
pressIn() { xdotool mousemove --window "$1" 5 5 sleep 0.1 click 1 sleep 0.1; }
fresh() { rm -rf "$work/$1"; mkdir -p "$work/$1"; cp "$source" "$work/$1/plan.pdf"; }
checkReport() {
    grep -q "^Total Pages           : $pages"$'\r'"\$" "$work/$1/plan_split_report.txt" ||
        { echo "$1: the report does not count all $pages pages" >&2; exit 1; }
}

# One split in the window, pressed with Enter; its seconds on stdout.
windowRound() {
    local options question start
    fresh window
    "$build/bin/tobrinel-window" --split "$work/window/plan.pdf" >/dev/null 2>&1 &
    local program=$!
    waitFor 60 windowNamed '^Tobrinel v1\.02$' || { echo "no Options dialog in the window" >&2; exit 1; }
    options=$(windowNamed '^Tobrinel v1\.02$')
    pressIn "$options"
    start=$(now)
    xdotool key Return
    waitFor 120 windowNamed '^Tobrinel$' || { echo "no question after the window's split" >&2; exit 1; }
    awk -v s="$start" -v e="$(now)" 'BEGIN { printf "%.3f\n", e - s }'
    question=$(windowNamed '^Tobrinel$')
    pressIn "$question"
    xdotool key Escape
    waitFor 30 windowNamed '^Tobrinel v1\.02$' || { echo "the Options dialog did not come back" >&2; exit 1; }
    kill "$program"
    wait "$program" 2>/dev/null || true
    checkReport window
}

# One split at the terminal, pressed with Enter; its seconds on stdout. With
# an argument, the program is run with that library loaded.
terminalRound() {
    local start
    fresh terminal
    tmux new-session -d -s "$session" -x 120 -y 40 \
        "cd '$work/terminal' && LD_PRELOAD='${1:-}' '$build/bin/tobrinel' -i plan.pdf"
    shown() { tmux capture-pane -p -t "$session" | grep -q "$1"; }
    waitFor 60 shown 'Keep bookmarks' || { echo "no Options dialog at the terminal" >&2; exit 1; }
    start=$(now)
    tmux send-keys -t "$session" Enter
    waitFor 120 shown 'Done!' || { echo "no question after the terminal's split" >&2; exit 1; }
    awk -v s="$start" -v e="$(now)" 'BEGIN { printf "%.3f\n", e - s }'
    tmux send-keys -t "$session" n
    waitFor 30 shown 'Keep bookmarks' || { echo "the Options dialog did not come back" >&2; exit 1; }
    tmux send-keys -t "$session" Escape
    waitFor 30 bash -c "! tmux has-session -t '$session'" || tmux kill-session -t "$session"
    checkReport terminal
}

fastest() { sort -n | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
windowTimes=() terminalTimes=() threadedTimes=()
for ((round = 0; round < runs; ++round)); do
    windowTimes+=("$(windowRound)")
    terminalTimes+=("$(terminalRound)")
    threadedTimes+=("$(terminalRound "$idleThread")")
done
window=$(printf '%s\n' "${windowTimes[@]}" | fastest)
terminal=$(printf '%s\n' "${terminalTimes[@]}" | fastest)
threaded=$(printf '%s\n' "${threadedTimes[@]}" | fastest)
target=$(ratio "$window" "$threaded")
held=$(awk -v r="$target" 'BEGIN { print (r <= 1.05) ? "holds" : "MISSED" }')
printf '\n%d pages, "Split" to the question, fastest of %d: window %s s, terminal %s s, with a thread %s s\n' \
    "$pages" "$runs" "$window" "$terminal" "$threaded"
printf '%-60s %6s  (target <= 1.05: %s)\n' "window / terminal with a thread, elapsed" "$target" "$held"
printf '%-60s %6s\n' "terminal with a thread / terminal, elapsed" "$(ratio "$threaded" "$terminal")"
printf '%-60s %6s\n' "window / terminal, elapsed" "$(ratio "$window" "$terminal")"
