#!/usr/bin/env python3
"""Medians and ratios of the whole-run timing.

    summarise_full_bench.py RF_BYTES PEAKS ROUND.json [ROUND.json...]

ROUND.json are hyperfine exports of the same commands; their runs are pooled.
PEAKS holds "name<TAB>peak KiB" lines. Prints per command the median wall
time, the mean CPU time (hyperfine keeps only the means of user and system
time), MB/s of RF.TXT and peak memory, then the ratios the targets are about:
of the pooled medians, and the median over rounds of each round's ratio of
medians (the commands of a round run within a second or two of each other,
so a machine that slows down for a while slows both sides of it).
"""

import json
import statistics
import sys


def load_rounds(paths):
    rounds = []
    for path in paths:
        with open(path) as f:
            rounds.append(json.load(f)["results"])
    return rounds


def pooled(rounds):
    runs = {}
    for results in rounds:
        for r in results:
            entry = runs.setdefault(r["command"], {"times": [], "cpu_sum": 0.0})
            entry["times"] += r["times"]
            entry["cpu_sum"] += (r["user"] + r["system"]) * len(r["times"])
    return {name: {"median": statistics.median(e["times"]), "min": min(e["times"]),
                   "cpu": e["cpu_sum"] / len(e["times"]), "runs": len(e["times"])}
            for name, e in runs.items()}


def round_medians(rounds):
    return [{r["command"]: statistics.median(r["times"]) for r in results} for results in rounds]


def main():
    rf_bytes = int(sys.argv[1])
    with open(sys.argv[2]) as f:
        peaks = {name: int(kib) for name, kib in (line.rstrip("\n").split("\t") for line in f)}
    loaded = load_rounds(sys.argv[3:])
    results = pooled(loaded)
    rounds = round_medians(loaded)

    print(f"\nRF.TXT: {rf_bytes / 1e6:.1f} MB; {results['keldoran']['runs']} runs of each command")
    print(f"{'command':<20}{'median ms':>10}{'min ms':>9}{'cpu ms':>9}{'MB/s':>8}{'peak MiB':>10}")
    for name, r in results.items():
        print(f"{name:<20}{r['median'] * 1e3:10.1f}{r['min'] * 1e3:9.1f}{r['cpu'] * 1e3:9.1f}"
              f"{rf_bytes / 1e6 / r['median']:8.0f}{peaks[name] / 1024:10.1f}")

    def ratio(a, b):
        paired = statistics.median(r[a] / r[b] for r in rounds)
        return (f"{results[a]['median'] / results[b]['median']:6.2f}x wall"
                f" {results[a]['cpu'] / results[b]['cpu']:6.2f}x cpu {paired:6.2f}x paired")

    print("\nratios (wall: of medians; cpu: of mean CPU times; paired: median of the rounds' wall ratios)")
    for program in ("keldoran", "keldoran_compare"):
        if program not in results:
            continue
        for floor in ("line_scan 8192", "line_scan 65536"):
            print(f"{program + ' / ' + floor:<36}{ratio(program, floor)}   target: at most 4x")
        print(f"{'iostream_baseline / ' + program:<36}{ratio('iostream_baseline', program)}   target: at least 6x")
        print(f"{program + ' peak memory':<36}{peaks[program] / 1024:6.1f} MiB   target: under 16 MB")
    if "keldoran_compare" in results:
        print(f"{'keldoran_compare / keldoran':<36}{ratio('keldoran_compare', 'keldoran')}")


if __name__ == "__main__":
    main()
