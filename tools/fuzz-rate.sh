#!/usr/bin/env bash
# Measures how many inputs a second each libFuzzer target runs on small
# inputs, on one core, with the targets built by tools/fuzz-smoke.sh
# (--build-only) in build-fuzz/.
#   tools/fuzz-rate.sh [--core N] [--max-len BYTES] [--seconds S] [--bin DIR] [target...]
# Defaults: core 0, 256 bytes, 15 seconds, build-fuzz/fuzz, every target
# (--bin runs copies kept beside it, e.g. the targets before a change, in a
# folder of build-fuzz/ so that they find the libraries). FUZZ_RATE_EXTRA adds
# libFuzzer options (to try one, or to undo a target's own from
# fuzz-targets.sh, e.g. -entropic=1), ASAN_OPTIONS overrides the targets' own.
#
# Each target runs alone, pinned to the core, with the fixed seed 1, its
# dictionary, its kept corpus cut to the largest input (libFuzzer cuts
# longer files as it reads them) and a scratch folder for what it finds.
# The rate counts only the inputs run after the kept corpus has been
# replayed (libFuzzer's INITED line) up to the end of the run (its Done
# line), over the CPU time the target used between the two lines (and,
# beside it, over the wall-clock time, which a loaded machine stretches):
# start-up and the replay, which vary with the corpus, are left out.
# Prints one line per target:
#   name  inputs-a-CPU-second  inputs-a-second  inputs  seconds  corpus-files
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
core=0
max_len=256
seconds=15
bin=$build/fuzz
while [ $# -gt 0 ]; do
  case "$1" in
    --core) core=$2; shift 2 ;;
    --max-len) max_len=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --bin) bin=$(cd "$2" && pwd); shift 2 ;;
    *) break ;;
  esac
done
source "$root/tools/fuzz-targets.sh"

scratch=$build/fuzz-rate
mkdir -p "$scratch"
printf '%-24s %9s %9s %9s %8s %7s\n' target per-cpu-s per-wall-s inputs seconds corpus
for row in "${fuzz_targets[@]}"; do
  read -r name corpus dict options <<<"$row"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then
    continue
  fi
  rm -rf "${scratch:?}/$name"
  mkdir -p "$scratch/$name/found"
  # The target's own options (fuzz-targets.sh), then FUZZ_RATE_EXTRA, which
  # overrides them (libFuzzer takes the last value of an option).
  args=(-seed=1 -max_len="$max_len" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$scratch/$name/" ${options:-} ${FUZZ_RATE_EXTRA:-})
  [ "$dict" = - ] || args+=(-dict="$root/$dict")
  # Each line of libFuzzer's log with the time it arrived and the CPU time
  # the target had used by then (user and system, in clock ticks).
  log=$scratch/$name/log
  fifo=$scratch/$name/fifo
  mkfifo "$fifo"
  taskset -c "$core" "$bin/$name" "${args[@]}" "$scratch/$name/found" "$root/$corpus" >"$fifo" 2>&1 &
  pid=$!
  # Lines read after the target ended (it may end before its last lines
  # are read) keep the CPU time last seen.
  ticks=0
  while IFS= read -r line; do
    if read -r -a stat 2>/dev/null <"/proc/$pid/stat"; then
      ticks=$(( stat[13] + stat[14] ))
    fi
    printf '%s %s %s\n' "$EPOCHREALTIME" "$ticks" "$line"
  done <"$fifo" >"$log"
  wait "$pid" || echo "$name: the run failed (see $log)" >&2
  rm -f "$fifo"
  # "<time> <ticks> #<runs>\tINITED ..." and "<time> <ticks> Done <runs> runs in <n> second(s)".
  awk -v name="$name" -v files="$(ls "$root/$corpus" | wc -l)" -v hz="$(getconf CLK_TCK)" '
    $3 ~ /^#[0-9]+$/ && $4 == "INITED" { t0 = $1; c0 = $2; n0 = substr($3, 2) }
    $3 == "Done" { t1 = $1; c1 = $2; n1 = $4 }
    END {
      if (t0 == "" || t1 == "" || t1 <= t0 || c1 <= c0) { printf "%-24s   no rate (see %s)\n", name, FILENAME; exit }
      printf "%-24s %9.0f %9.0f %9d %8.1f %7d\n", name, (n1 - n0) / ((c1 - c0) / hz), (n1 - n0) / (t1 - t0),
             n1 - n0, t1 - t0, files
    }' "$log"
done
