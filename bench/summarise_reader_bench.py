#!/usr/bin/env python3
"""Medians and ratios of reader_bench runs.

    summarise_reader_bench.py LABEL REPORT.json [REPORT.json...]

Takes every repetition from the Google Benchmark JSON reports (all from the
same binary), and prints per benchmark the median wall and CPU time, their
spread, MB/s and values/s, then the reader's ratios to the floors: the ratio
of the medians, and the median of the ratios within each round (the k-th
repetition of every benchmark runs in the same interleaved round, so a
machine that slows down for a while slows both sides of a paired ratio).
"""

import json
import statistics
import sys


def repetitions(paths):
    runs = {}
    rounds = []  # per report: name -> its repetitions in order
    for path in paths:
        in_order = {}
        rounds.append(in_order)
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type") != "iteration":
                    continue
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
                rep = {
                    "wall": b["real_time"] * scale,
                    "cpu": b["cpu_time"] * scale,
                    "bytes_per_second": b["bytes_per_second"],
                    "values_per_second": b["values/s"],
                }
                name = b["run_name"].removesuffix("/real_time")
                runs.setdefault(name, []).append(rep)
                in_order.setdefault(name, []).append(rep)
    return runs, rounds


def paired_ratio(rounds, name, floor, key):
    ratios = []
    for in_order in rounds:
        for a, b in zip(in_order.get(name, []), in_order.get(floor, [])):
            ratios.append(a[key] / b[key])
    return statistics.median(ratios)


def main():
    label, paths = sys.argv[1], sys.argv[2:]
    runs, rounds = repetitions(paths)
    median = {name: {key: statistics.median(r[key] for r in reps) for key in reps[0]}
              for name, reps in runs.items()}
    count = min(len(reps) for reps in runs.values())
    print(f"{label}: medians of {count} repetitions")
    print(f"  {'benchmark':<24}{'wall ms':>9}{'cpu ms':>9}{'cpu q1-q3':>15}{'MB/s':>8}{'Mvalues/s':>11}")
    for name in sorted(median, key=lambda n: median[n]["wall"]):
        m = median[name]
        cpu = sorted(r["cpu"] for r in runs[name])
        quartiles = f"{cpu[len(cpu) // 4]:.2f}-{cpu[3 * len(cpu) // 4]:.2f}"
        print(f"  {name:<24}{m['wall']:9.2f}{m['cpu']:9.2f}{quartiles:>15}"
              f"{m['bytes_per_second'] / 1e6:8.0f}{m['values_per_second'] / 1e6:11.1f}")
    reader = median["free_reader/model"]
    for floor in ("line_scan_floor/8192", "line_scan_floor/65536", "line_scan_floor/1048576"):
        if floor not in median:
            continue
        f = median[floor]
        print(f"  free_reader/model / {floor:<24} wall {reader['wall'] / f['wall']:5.2f}x"
              f"   cpu {reader['cpu'] / f['cpu']:5.2f}x"
              f"   paired: wall {paired_ratio(rounds, 'free_reader/model', floor, 'wall'):5.2f}x"
              f"   cpu {paired_ratio(rounds, 'free_reader/model', floor, 'cpu'):5.2f}x")
    if "real_conversion" in median:
        share = median["real_conversion"]["cpu"] / reader["cpu"]
        print(f"  text_to_real32 alone: {share:.0%} of the reader's CPU time,"
              f" {median['real_conversion']['cpu'] / median['line_scan_floor/8192']['cpu']:.2f}x the 8192 floor")
    # Every file holds the same number of values: a ratio of times is a
    # ratio of costs per value.
    print("  cost per value against the model spelling (paired cpu; target for other spellings: about 3x at most)")
    for name in sorted(n for n in median if n.startswith("free_reader/")):
        print(f"    {name.removeprefix('free_reader/'):<14}{median[name]['values_per_second'] / 1e6:8.1f} Mvalues/s"
              f"   {paired_ratio(rounds, name, 'free_reader/model', 'cpu'):5.2f}x")
    for one_line, ten in (("model_line", "model"), ("comma", "comma_ten")):
        a, b = "free_reader/" + one_line, "free_reader/" + ten
        if a in median and b in median:
            print(f"  one record on one line / ten to a line: {one_line} / {ten}"
                  f"   paired cpu {paired_ratio(rounds, a, b, 'cpu'):5.2f}x (flat: about 1)")

if __name__ == "__main__":
    main()
