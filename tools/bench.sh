#!/usr/bin/env bash
# Builds the optimised tree in build-release/ (libraries and benchmarks, no
# tests), runs every benchmark binary and prints one table of the medians
# (tools/bench-table.py).
#
#   tools/bench.sh [filter]
#
# filter: a Google Benchmark regular expression choosing the benchmarks
# (all by default). REPETITIONS (default 3) sets how often each benchmark
# runs; JOBS (default 4) the parallel compile jobs. CI does not run this
# script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"
filter=${1:-.}
repetitions=${REPETITIONS:-3}
jobs=${JOBS:-4}

"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs"

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for binary in "$build"/bench/*; do
  [ -x "$binary" ] || continue
  echo "Running $(basename "$binary") ..." >&2
  # The report goes to its own file: what a benchmark's program prints (the
  # staged program KalvoraBench starts writes to the same standard output)
  # cannot corrupt it there.
  "$binary" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
            --benchmark_enable_random_interleaving=true \
            --benchmark_out="$results/$(basename "$binary").json" --benchmark_out_format=json >/dev/null
done

python3 "$root/tools/bench-table.py" "$results"
