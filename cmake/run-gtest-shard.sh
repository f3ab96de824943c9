#!/usr/bin/env bash
# Runs one GoogleTest shard as one CTest test:
#   run-gtest-shard.sh <index> <count> <command...>
# The command (a test executable, possibly behind a launcher) runs the tests
# of shard <index> of <count>. When it passes, only GoogleTest's closing
# lines are printed. When it fails, its output is printed without the tests
# that passed, followed by the name of every failed test, and of the test
# that was running when the process died, if one was.
set -uo pipefail
[ $# -ge 3 ] || { echo "usage: $0 <index> <count> <command...>" >&2; exit 2; }
index=$1
count=$2
shift 2

log=$(mktemp)
trap 'rm -f "$log"' EXIT
GTEST_SHARD_INDEX=$index GTEST_TOTAL_SHARDS=$count "$@" >"$log" 2>&1
status=$?

if [ "$status" -eq 0 ]; then
  grep -E '^\[(==========|  PASSED  |  SKIPPED )\]' "$log"
  exit 0
fi

awk -v status="$status" '
  # The lines of a running test are held until it ends; those of a passed test are dropped.
  /^\[ RUN      \] / { flush(); running = $4; held = $0; next }
  running != "" && /^\[       OK \] / { if ($4 == running) { running = ""; held = ""; next } }
  running != "" && /^\[  FAILED  \] / && $4 == running { failed[++nfailed] = running; held = held "\n" $0; running = ""; flush(); next }
  running != "" && /^\[  SKIPPED \] / && $4 == running { running = ""; held = ""; next }
  running != "" { held = held "\n" $0; next }
  { print }
  function flush() { if (held != "") print held; held = "" }
  END {
    if (running != "") { flush(); crashed = running }
    for (i = 1; i <= nfailed; ++i) print "Failed test: " failed[i]
    if (crashed != "") print "Died during test: " crashed " (exit status " status ")"
    if (nfailed == 0 && crashed == "") print "No test failed, but the executable exited with status " status
  }
' "$log"
exit "$status"
