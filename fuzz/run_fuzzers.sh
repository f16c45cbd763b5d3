#!/bin/sh
# Runs each fuzz target for a bounded time on a scratch copy of its seed corpus and fails when a
# target finds a crash (or ends in any other way than its time running out).
#
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]
#
# BUILD_DIR is the fuzz build (its targets are in BUILD_DIR/fuzz). The scratch corpora, the logs
# and any crash inputs go to BUILD_DIR/fuzz-work; fuzz/corpus itself is only read.
set -eu

if [ "$#" -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=${*:-text_to_number data_file rows_file session exact_solve trust_bound steps}
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$build/fuzz-work
mkdir -p "$work"

# A UBSan finding stops the run like a crash, so that libFuzzer keeps its input.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

# The targets' scratch directories go to a directory of this run, in memory where there is
# /dev/shm (the data file's syncs then cost nothing), removed at the end.
scratch_base=${TMPDIR:-}
if [ -z "$scratch_base" ]; then
  if [ -w /dev/shm ]; then scratch_base=/dev/shm; else scratch_base=/tmp; fi
fi
scratch=$(mktemp -d "$scratch_base/gj-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=0
summary=
for target in $targets; do
  program=$build/fuzz/$target
  corpus=$work/corpus/$target
  artifacts=$work/artifacts/$target
  log=$work/$target.log
  mkdir -p "$corpus" "$artifacts"
  cp -R "$source_dir/corpus/$target/." "$corpus/"
  stamp=$work/$target.stamp
  touch "$stamp"
  echo "== fuzz $target for $seconds s (log: $log)"
  # libFuzzer's timeout is a SIGALRM timer, which the program's session claims as an ending
  # signal; the session target watches for hangs with a thread of its own instead.
  timeout=10
  [ "$target" = session ] && timeout=0
  status=0
  TMPDIR=$scratch "$program" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  size=$(find "$corpus" -type f | wc -l)
  if [ "$status" -eq 0 ]; then
    line="$target: ${runs:-?} runs, corpus of $size inputs, nothing found"
  else
    failed=1
    line="$target: FAILED with status $status after ${runs:-?} runs"
    found=$(find "$artifacts" -type f -newer "$stamp" | head -n 1)
    if [ -n "$found" ]; then
      line="$line; input: $found"
    elif [ "$target" = session ]; then
      # A run-time error report ends the process without libFuzzer's crash handling; the
      # session target keeps its current input in a file beside its scratch directory.
      last=$(ls -t "$scratch"/gj-fuzz-*-input 2>/dev/null | head -n 1 || true)
      [ -n "$last" ] && cp "$last" "$artifacts/exit-input" && line="$line; input: $artifacts/exit-input"
    fi
    tail -n 40 "$log" >&2
  fi
  summary="$summary$line
"
done
printf '\n%s' "$summary"
exit "$failed"
