#!/usr/bin/env bash
# Builds the optimised tree in build-release/ (libraries and benchmarks, no
# tests) and runs every benchmark binary, printing one table.
#
#   tools/bench.sh [filter]
#
# filter: a Google Benchmark regular expression choosing the benchmarks
# (all by default). REPETITIONS (default 3) sets how often each benchmark
# runs; the table shows the fastest run, which is the one least disturbed
# by other work on the machine. Times are CPU times, except for benchmarks
# that time themselves (manual time). CI does not run this script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"
filter=${1:-.}
repetitions=${REPETITIONS:-3}

"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for binary in "$build"/bench/*; do
  [ -x "$binary" ] || continue
  echo "Running $(basename "$binary") ..." >&2
  "$binary" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
            --benchmark_enable_random_interleaving=true \
            --benchmark_format=json >"$results/$(basename "$binary").json"
done

python3 - "$results" <<'EOF'
import json, os, sys

def rate(value, unit):
    for scale, prefix in ((1e9, "G"), (1e6, "M"), (1e3, "k")):
        if value >= scale:
            return f"{value / scale:.1f} {prefix}{unit}/s"
    return f"{value:.1f} {unit}/s"

NOT_COUNTERS = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                "real_time", "cpu_time", "time_unit", "bytes_per_second", "items_per_second", "family_index",
                "per_family_instance_index", "aggregate_name", "aggregate_unit", "label", "error_occurred",
                "error_message"}

rows = []
for name in sorted(os.listdir(sys.argv[1])):
    with open(os.path.join(sys.argv[1], name)) as f:
        report = json.load(f)
    binary = name[:-len(".json")]
    best = {}
    place = {}
    complexity = {}
    for run in report.get("benchmarks", []):
        key = run.get("run_name", run["name"])
        # Registration order, whatever order the interleaved runs took.
        position = (run.get("family_index", 0), run.get("per_family_instance_index", 0))
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "BigO":
                fit = f"{run.get('cpu_coefficient', 0):.3g} {run.get('big_o', '')}"
                complexity[run.get("family_index", 0)] = (key.replace("_BigO", ""), fit)
            continue
        place.setdefault(key, position)
        if run.get("error_occurred"):
            best.setdefault(key, None)
            continue
        time = run["real_time"] if "manual_time" in key else run["cpu_time"]
        if best.get(key) is None or time < best[key][0]:
            best[key] = (time, run)
    keys = sorted(best, key=lambda k: place[k])
    for i, key in enumerate(keys):
        entry = best[key]
        if entry is None:
            rows.append((binary, key, "failed", "", ""))
        else:
            time, run = entry
            speed = ""
            if "bytes_per_second" in run:
                speed = rate(run["bytes_per_second"], "B")
            elif "items_per_second" in run:
                speed = rate(run["items_per_second"], "items")
            counters = ", ".join(f"{k}={run[k]:g}" for k in run
                                 if k not in NOT_COUNTERS and isinstance(run[k], (int, float)))
            rows.append((binary, key, f"{time:.3f} {run['time_unit']}", speed, counters))
        family = place[key][0]
        if family in complexity and (i + 1 == len(keys) or place[keys[i + 1]][0] != family):
            family_name, fit = complexity[family]
            rows.append((binary, family_name + " complexity", fit, "", ""))

headers = ("binary", "benchmark", "time", "rate", "counters")
widths = [max(len(h), *(len(r[i]) for r in rows)) if rows else len(h) for i, h in enumerate(headers)]
line = "  ".join(h.ljust(w) for h, w in zip(headers, widths))
print(line)
print("-" * len(line))
for r in rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
EOF
