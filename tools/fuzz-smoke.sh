#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the libraries they need and the
# targets only, in build-fuzz/) and runs each for a short while on its kept
# corpus, all at once, so that they neither rot nor lose a finding unseen.
# A finding, a crash, a leak or a slow input fails the run; the input that
# did it is left in findings/ of the build tree.
#   tools/fuzz-smoke.sh [seconds per target, default 20]   build, then run
#   tools/fuzz-smoke.sh --build-only                        build only
#   tools/fuzz-smoke.sh --run-only [seconds] [tree]         run what is built
#                                                           (in build-fuzz/ or tree)
# CI runs the targets its sanitized test build made (build-test/, which
# tools/build.sh test configures with KALVORA_BUILD_FUZZERS when it has clang).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
step=all
case "${1:-}" in
  --build-only) step=build; shift ;;
  --run-only) step=run; shift ;;
esac
seconds=${1:-20}
build=$root/build-fuzz
[ "$step" != run ] || [ -z "${2:-}" ] || build=$(cd "$2" && pwd)
jobs=$(nproc)

source "$root/tools/fuzz-targets.sh"

names=()
for row in "${fuzz_targets[@]}"; do
  read -r name _ <<<"$row"
  names+=("$name")
done

if [ "$step" != run ]; then
  "$root/tools/install-deps.sh"
  # Optimised as libFuzzer advises (-O1) with line tables only: enough for the
  # sanitizers' reports, and far cheaper to build than full debug information.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
        -DKALVORA_SANITIZE=ON -DKALVORA_BUILD_FUZZERS=ON -DKALVORA_BUILD_TESTS=OFF \
        -DKALVORA_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" -j "$jobs" --target "${names[@]}"
fi
[ "$step" != build ] || exit 0

for name in "${names[@]}"; do
  if [ ! -x "$build/fuzz/$name" ]; then
    echo "$build/fuzz/$name is missing: build the fuzz targets first (a clang build with KALVORA_BUILD_FUZZERS)." >&2
    exit 1
  fi
done

runs=$build/fuzz-smoke
rm -rf "$runs" "$build/findings"
mkdir -p "$runs" "$build/findings"
pids=()
for row in "${fuzz_targets[@]}"; do
  read -r name corpus dict options <<<"$row"
  # New inputs go to a scratch folder; the kept corpus is only read.
  mkdir -p "$runs/$name"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$build/findings/$name-")
  [ "$dict" = - ] || args+=(-dict="$root/$dict")
  # The target's own options (fuzz-targets.sh), split into words.
  args+=(${options:-})
  "$build/fuzz/$name" "${args[@]}" "$runs/$name" "$root/$corpus" >"$runs/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "$name: clean, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$runs/$name.log" |
                            grep -o '[0-9]*$') runs in ${seconds}s"
  else
    failed=1
    echo "$name: FINDING (log below, input in $build/findings/)"
    tail -n 60 "$runs/$name.log"
  fi
done
exit "$failed"
