#!/usr/bin/env bash
# Runs each fuzz target of the sanitizer build (build-sanitize/, made by
# `setup.sh --sanitize`) for the given number of seconds, default 45, one
# after the other on one core. Each grows its corpus in
# build-sanitize/fuzz/corpus/<target>, starting from the build's seeds and the
# kept regression inputs. A target that fails leaves its input in
# build-sanitize/fuzz/findings/<target>/ and the script exits 1: fix the fault,
# then copy the input into fuzz/regressions/<target>/.
#   fuzz.sh [SECONDS] [TARGET...]
# targets: size_table dialog_template resources split stored_objects page_tree
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-sanitize"
seconds=${1:-45}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(size_table dialog_template resources split stored_objects page_tree)

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for target in "${targets[@]}"; do
  program="$build/bin/fuzz_$target"
  if [ ! -x "$program" ]; then
    echo "fuzz.sh: $program is not built: run scripts/setup.sh --sanitize" >&2
    exit 2
  fi
  corpus="$build/fuzz/corpus/$target"
  findings="$build/fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "fuzz_$target: ${seconds}s" >&2
  # -close_fd_mask=3: the program's own notes are not the fuzzer's output.
  if ! "$program" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=65536 \
      -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$build/fuzz/seeds/$target" "$root/fuzz/regressions/$target" \
      >"$findings/../$target.log" 2>&1; then
    failed+=("$target")
    tail -n 60 "$findings/../$target.log" >&2
  else
    grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)" "$findings/../$target.log" >&2 || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]} (inputs in $build/fuzz/findings/)" >&2
  exit 1
fi
