#!/usr/bin/env python3
"""Medians and ratios of the whole-run timing, per spelling of RF.TXT.

    summarise_full_bench.py WORK SPELLING [SPELLING...]

WORK/SPELLING holds rf_bytes (the size of RF.TXT), peaks ("name<TAB>peak
KiB" lines) and round*.json, hyperfine exports of the same commands; their
runs are pooled. Prints per spelling the median wall time, the mean CPU time
(hyperfine keeps only the means of user and system time), MB/s of RF.TXT and
peak memory of each command, then the ratios the targets are about: of the
pooled medians, and the median over rounds of each round's ratio of medians
(the commands of a round run within a second or two of each other, so a
machine that slows down for a while slows both sides of it). Last, the cost
per value of a record on one line against the same values ten to a line.
"""

import glob
import json
import os
import statistics
import sys

FLOORS = ("line_scan 8192", "line_scan 1048576")
# spelling: (at most this many times the 1 MiB line scan, at least this many
# times faster than the iostream baseline)
TARGETS = {"model": (1.8, 6), "comma": (2.5, 6), "mixed": (2.5, 6)}
# RF values of the full-size input: 800 cells, 450 periods, 4 sets.
VALUES = 800 * 450 * 4
PEAK_TARGET_MB = 8
# The check (keldoran --check) against a run of the same program.
CHECK_TARGET = 3
# (one record on one line, the same values ten to a line)
FLAT_PAIRS = (("model_line", "model"), ("comma", "comma_ten"))


def load_rounds(directory):
    rounds = []
    paths = glob.glob(os.path.join(directory, "round*.json"))
    for path in sorted(paths, key=lambda p: int(os.path.basename(p)[5:-5])):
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


def summarise(work, spelling):
    directory = os.path.join(work, spelling)
    with open(os.path.join(directory, "rf_bytes")) as f:
        rf_bytes = int(f.read())
    with open(os.path.join(directory, "peaks")) as f:
        peaks = {name: int(kib) for name, kib in (line.rstrip("\n").split("\t") for line in f)}
    loaded = load_rounds(directory)
    results = pooled(loaded)
    rounds = round_medians(loaded)

    print(f"\n== {spelling}: RF.TXT {rf_bytes / 1e6:.1f} MB; {results['keldoran']['runs']} runs of each command")
    print(f"{'command':<26}{'median ms':>10}{'min ms':>9}{'cpu ms':>9}{'cpu/wall':>9}{'MB/s':>8}{'Mvalues/s':>10}"
          f"{'peak MiB':>10}")
    for name, r in results.items():
        print(f"{name:<26}{r['median'] * 1e3:10.1f}{r['min'] * 1e3:9.1f}{r['cpu'] * 1e3:9.1f}"
              f"{r['cpu'] / r['median']:9.2f}{rf_bytes / 1e6 / r['median']:8.0f}{VALUES / 1e6 / r['median']:10.1f}"
              f"{peaks[name] / 1024:10.1f}")

    def ratio(a, b):
        paired = statistics.median(r[a] / r[b] for r in rounds)
        return (f"{results[a]['median'] / results[b]['median']:6.2f}x wall"
                f" {results[a]['cpu'] / results[b]['cpu']:6.2f}x cpu {paired:6.2f}x paired")

    floor_target, baseline_target = TARGETS.get(spelling, (None, None))
    print("ratios (wall: of medians; cpu: of mean CPU times; paired: median of the rounds' wall ratios)")
    for program in ("keldoran", "keldoran_compare"):
        if program not in results:
            continue
        for floor in FLOORS:
            target = f"   target: at most {floor_target}x" if floor_target and floor == FLOORS[1] else ""
            print(f"{program + ' / ' + floor:<38}{ratio(program, floor)}{target}")
        target = f"   target: at least {baseline_target}x" if baseline_target else ""
        print(f"{'iostream_baseline / ' + program:<38}{ratio('iostream_baseline', program)}{target}")
        print(f"{program + ' peak memory':<38}{peaks[program] / 1024:6.1f} MiB"
              f"   target: under {PEAK_TARGET_MB} MB ({peaks[program] * 1024 / 1e6:.1f} MB)")
    if "keldoran_budget" in results:
        print(f"{'keldoran_budget / keldoran':<38}{ratio('keldoran_budget', 'keldoran')}   target: at most 1.15x")
    if "keldoran_compare_budget" in results:
        print(f"{'keldoran_compare_budget / keldoran_compare':<38}"
              f"{ratio('keldoran_compare_budget', 'keldoran_compare')}")
    for program in ("keldoran", "keldoran_compare"):
        check = program + " --check"
        if check not in results:
            continue
        print(f"{check + ' / ' + program:<38}{ratio(check, program)}   target: at most {CHECK_TARGET}x")
        print(f"{check + ' peak memory':<38}{peaks[check] / 1024:6.1f} MiB"
              f"   {(peaks[check] - peaks[program]) / 1024:+.1f} MiB beside the run's")
    if "keldoran_compare" in results:
        print(f"{'keldoran_compare / keldoran':<38}{ratio('keldoran_compare', 'keldoran')}")
        print(f"{'keldoran_compare --check / keldoran --check':<38}"
              f"{ratio('keldoran_compare --check', 'keldoran --check')}")
    return rounds, results


def main():
    work, spellings = sys.argv[1], sys.argv[2:]
    summaries = {spelling: summarise(work, spelling) for spelling in spellings}

    # The same values and value count in both files of a pair: the ratio of
    # the program's times is the ratio of its cost per value. Paired: the two
    # inputs' medians of the same round.
    pairs = [(a, b) for a, b in FLAT_PAIRS if a in summaries and b in summaries]
    if pairs:
        print("\n== cost per value: a record on one line / the same values ten to a line (flat: about 1)")
    for one_line, ten in pairs:
        for program in ("keldoran", "keldoran_compare"):
            if program not in summaries[one_line][1]:
                continue
            a_rounds, a = summaries[one_line]
            b_rounds, b = summaries[ten]
            paired = statistics.median(ra[program] / rb[program] for ra, rb in zip(a_rounds, b_rounds))
            print(f"{program + ': ' + one_line + ' / ' + ten:<38}{a[program]['median'] / b[program]['median']:6.2f}x wall"
                  f" {a[program]['cpu'] / b[program]['cpu']:6.2f}x cpu {paired:6.2f}x paired")


if __name__ == "__main__":
    main()
