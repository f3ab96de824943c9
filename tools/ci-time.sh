#!/usr/bin/env bash
# Measures what CI costs, on a fresh clone of the committed HEAD:
#  1. a cold CI run (`CI=true bash .ci/run`) pinned to two cores with the
#     compiler cache off, with the wall time of configure, build and tests
#     taken apart, and the ten most expensive build steps of .ninja_log;
#  2. a warm rebuild of that tree after touching one library source.
#
#   tools/ci-time.sh              pinned to cores 0 and 1
#   CORES=6,7 tools/ci-time.sh    pinned to other cores (keep them idle)
#   KEEP=1 tools/ci-time.sh       keep the clone (printed) afterwards
#   TOUCH=path tools/ci-time.sh   the source the warm rebuild touches
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${CORES:-0,1}
touched=${TOUCH:-database/changes/Database.cpp}

work=$(mktemp -d "${TMPDIR:-/tmp}/kalvora-ci-time.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
  echo "Clone kept in $work/src"
else
  trap 'rm -rf "$work"' EXIT
fi
git clone -q "$root" "$work/src"
cd "$work/src"
export CCACHE_DISABLE=1 CI=true

# Every output line of the run with the seconds since its start.
log=$work/run.log
start=${EPOCHREALTIME/./}
set +e
taskset -c "$cores" bash .ci/run 2>&1 | while IFS= read -r line; do
  now=${EPOCHREALTIME/./}
  printf '%d %s\n' $(((now - start) / 1000)) "$line"
done >"$log"
status=${PIPESTATUS[0]}
set -e
end=${EPOCHREALTIME/./}
total_ms=$(((end - start) / 1000))
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log" >&2
  echo "The CI run failed (status $status); the full log is $log." >&2
  KEEP=1
  trap - EXIT
  exit "$status"
fi

# Phase ends: CMake's last configure line, CTest's first and last lines.
ms_at() { awk -v pattern="$1" 'index($0, pattern) { print $1; exit }' "$log"; }
configured_ms=$(ms_at "-- Build files have been written to")
tests_start_ms=$(ms_at "Test project ")
tests_end_ms=$(ms_at "Total Test time")
# The configure phase starts with the first CMake line (after the layer check
# and the package check).
configure_start_ms=$(awk '/ -- / { print $1; exit }' "$log")
seconds() { printf '%d min %02d s' $(($1 / 60000)) $((($1 / 1000) % 60)); }

echo "Cold CI run on cores $cores, ccache off ($(git rev-parse --short HEAD)):"
echo "  before configure (layer check, packages) $(seconds "$configure_start_ms")"
echo "  configure                                $(seconds $((configured_ms - configure_start_ms)))"
echo "  build                                    $(seconds $((tests_start_ms - configured_ms)))"
echo "  tests                                    $(seconds $((tests_end_ms - tests_start_ms)))"
echo "  fuzz run (built during build and tests)  $(seconds $((total_ms - tests_end_ms)))"
echo "  total                                    $(seconds "$total_ms")"
grep -E "tests passed|Total Test time" "$log" | cut -d' ' -f2- | sed 's/^/  /'

echo "Ten most expensive build steps (.ninja_log, seconds):"
awk -F'\t' '!/^#/ { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' build-test/.ninja_log |
  sort -rn | head -n 10

touch "$touched"
rebuild_start=${EPOCHREALTIME/./}
taskset -c "$cores" cmake --build build-test -j 2 >"$work/rebuild.log"
rebuild_ms=$(((${EPOCHREALTIME/./} - rebuild_start) / 1000))
echo "Warm rebuild after touching $touched: $(seconds "$rebuild_ms")" \
     "($(grep -c '^\[' "$work/rebuild.log") steps)"
