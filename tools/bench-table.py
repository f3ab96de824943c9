#!/usr/bin/env python3
"""Prints one table of the Google Benchmark JSON reports in a folder (one
report per benchmark binary, named <binary>.json), as tools/bench.sh writes
them.

Each row shows the median of the repetitions (a single run stands for
itself), so that one run disturbed by other work on the machine does not
decide the figure. Times are CPU times, except for benchmarks that time
themselves (manual time). A benchmark measured against a reference in the
same binary names it in its label ("vs <reference run name>"); the table
then shows its time as a multiple of the reference's. A family fitted with
Complexity() gets a row with the fitted coefficient and order.
"""
import json
import os
import sys

NOT_COUNTERS = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                "real_time", "cpu_time", "time_unit", "bytes_per_second", "items_per_second", "family_index",
                "per_family_instance_index", "aggregate_name", "aggregate_unit", "label", "error_occurred",
                "error_message"}
TO_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def rate(value, unit):
    for scale, prefix in ((1e9, "G"), (1e6, "M"), (1e3, "k")):
        if value >= scale:
            return f"{value / scale:.1f} {prefix}{unit}/s"
    return f"{value:.1f} {unit}/s"


def time_of(run):
    return run["real_time"] if "manual_time" in run.get("run_name", run["name"]) else run["cpu_time"]


def medians(report):
    """The median run of each benchmark in registration order, the names of
    those that failed, and the complexity fit of each family."""
    median, place, failed, complexity = {}, {}, set(), {}
    for run in report.get("benchmarks", []):
        key = run.get("run_name", run["name"])
        family = run.get("family_index", 0)
        if run.get("error_occurred"):
            failed.add(key)
        if run.get("run_type") != "aggregate":
            # Registration order, whatever order interleaved runs took.
            place.setdefault(key, (family, run.get("per_family_instance_index", 0)))
            median.setdefault(key, run)
        elif run.get("aggregate_name") == "BigO":
            family_name = run["name"][:-len("_BigO")] if run["name"].endswith("_BigO") else key
            complexity[family] = (family_name, f"{run.get('cpu_coefficient', 0):.3g} {run.get('time_unit', '')} x {run.get('big_o', '')}")
        elif run.get("aggregate_name") == "median":
            median[key] = run
    keys = sorted(median, key=lambda k: place[k])
    return [(key, median[key]) for key in keys], failed, complexity, place


def rows_of(binary, report):
    ordered, failed, complexity, place = medians(report)
    seconds = {key: time_of(run) * TO_SECONDS[run["time_unit"]] for key, run in ordered}
    rows = []
    for i, (key, run) in enumerate(ordered):
        if key in failed:
            rows.append((binary, key, "failed", "", "", ""))
        else:
            speed = ""
            if "bytes_per_second" in run:
                speed = rate(run["bytes_per_second"], "B")
            elif "items_per_second" in run:
                speed = rate(run["items_per_second"], "items")
            versus = ""
            label = run.get("label", "")
            if label.startswith("vs ") and seconds.get(label[3:]):
                versus = f"{seconds[key] / seconds[label[3:]]:.2f} x {label[3:]}"
            counters = ", ".join(f"{k}={run[k]:g}" for k in run
                                 if k not in NOT_COUNTERS and isinstance(run[k], (int, float)))
            rows.append((binary, key, f"{time_of(run):.3f} {run['time_unit']}", speed, versus, counters))
        family = place[key][0]
        last_of_family = i + 1 == len(ordered) or place[ordered[i + 1][0]][0] != family
        if family in complexity and last_of_family:
            name, fit = complexity[family]
            rows.append((binary, name + " complexity", fit, "", "", ""))
    return rows


def main(folder):
    rows = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        # A binary none of whose benchmarks matched the filter writes nothing.
        if name.endswith(".json") and os.path.getsize(path) > 0:
            with open(path) as f:
                rows += rows_of(name[:-len(".json")], json.load(f))
    headers = ("binary", "benchmark", "median time", "rate", "time against reference", "counters")
    widths = [max([len(h)] + [len(r[i]) for r in rows]) for i, h in enumerate(headers)]
    line = "  ".join(h.ljust(w) for h, w in zip(headers, widths))
    print(line)
    print("-" * len(line))
    for r in rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())


if __name__ == "__main__":
    main(sys.argv[1])
