#!/usr/bin/env python3
"""run_many against a plain loop over run(): an ensemble of realisation
folders of the full-size model (800 cells, 450 periods, 4 sets, 20 reaches),
each run with --budget and its tables and budget read into pandas.

    python3 bench/ensemble_bench.py PROGRAM [--folders 200] [--workers 2] [--processes] [--work DIR]

Every folder holds a copy of one input set written by generate_input.py
(copies, not hard links: keldoran locks its inputs while it reads them, and
two runs at once on one file would refuse each other).
Prints the wall time of the loop and of run_many on a local cluster of
--workers (the cluster's start timed apart), their ratio, the scheduler's
own cost per folder (a task that does nothing, through the same cluster),
the CPU time of each step of a task (which load stretches far less than
the wall time), and the load before and after. Run it on a quiet machine:
the ratio is only meaningful when the cores are free.
"""

import argparse
import os
import pathlib
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tools"))

import keldoran_tables as kt  # noqa: E402
from keldoran_tables import frames  # noqa: E402


def load():
    return " ".join(f"{value:.2f}" for value in os.getloadavg())


def make_folders(work, count):
    model = work / "model"
    subprocess.run([sys.executable, str(HERE / "generate_input.py"), str(model)], check=True)
    folders = []
    for number in range(count):
        folder = work / f"r{number:03d}"
        folder.mkdir()
        for name in ("TRANSF.RIV", "RF.TXT", "TRANSF.WEL"):
            shutil.copyfile(model / name, folder / name)
        folders.append(folder)
    return folders


def plain_loop(folders, program):
    for folder in folders:
        kt.run(folder, program=program, budget=True)
        frames.read_budget(folder)


def nothing(_):
    return None


def cpu_seconds():
    """This process's CPU time and that of the children it has waited for (keldoran)."""
    own, children = resource.getrusage(resource.RUSAGE_SELF), resource.getrusage(resource.RUSAGE_CHILDREN)
    return own.ru_utime + own.ru_stime, children.ru_utime + children.ru_stime


def step_costs(folders, program):
    """CPU time a folder of each step of a task, in this process alone (load
    stretches wall time far more than CPU time): keldoran's run, reading the
    tables and the budget, packing both for the trip to the client, and the
    client's share of joining them."""
    import pandas
    from keldoran_tables import ensemble_frames, runner, table_values  # noqa: F401
    costs = dict.fromkeys(("keldoran (its own CPU)", "start and wait for it", "read tables", "read budget",
                           "pack both", "join on the client"), 0.0)
    packed = []
    for folder in folders:
        own, child = cpu_seconds()
        runner.subprocess.run([program, "--budget"], cwd=folder, stdin=runner.subprocess.DEVNULL,
                              capture_output=True, check=True)
        after_own, after_child = cpu_seconds()
        costs["keldoran (its own CPU)"] += after_child - child
        costs["start and wait for it"] += after_own - own
        for step, read in (("read tables", frames.read_tables), ("read budget", frames.read_budget)):
            start = time.process_time()
            frame = read(folder)
            costs[step] += time.process_time() - start
            start = time.process_time()
            packed.append((os.path.basename(folder), ensemble_frames.pack(pandas, frame)))
            costs["pack both"] += time.process_time() - start
    start = time.process_time()
    ensemble_frames.join(pandas, packed[0::2])
    ensemble_frames.join(pandas, packed[1::2])
    costs["join on the client"] += time.process_time() - start
    return "; ".join(f"{step} {1000 * cost / len(folders):.1f}" for step, cost in costs.items())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--folders", type=int, default=200)
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--processes", action="store_true",
                        help="workers as processes (default: threads, as run_many's own cluster)")
    parser.add_argument("--work", help="where the folders go (default: a new folder under /var/tmp)")
    args = parser.parse_args()
    from distributed import Client, LocalCluster
    program = os.path.abspath(args.program)
    work = pathlib.Path(args.work or tempfile.mkdtemp(prefix="ensemble-bench-", dir="/var/tmp"))
    try:
        folders = make_folders(work, args.folders)
        print(f"{args.folders} folders of the full-size model; load before: {load()}", flush=True)
        start = time.perf_counter()
        plain_loop(folders, program)
        loop = time.perf_counter() - start
        print(f"plain loop over run(): {loop:.1f} s ({1000 * loop / args.folders:.0f} ms a folder); "
              f"load {load()}", flush=True)
        start = time.perf_counter()
        with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=args.processes,
                          dashboard_address=":0") as cluster, Client(cluster) as client:
            started = time.perf_counter() - start
            start = time.perf_counter()
            result = kt.run_many(folders, client=client, program=program, budget=True, progress=False)
            ensemble = time.perf_counter() - start
            start = time.perf_counter()
            client.gather(client.map(nothing, range(args.folders), pure=False))
            overhead = time.perf_counter() - start
        if not result.failures.empty:
            print(result.failures.to_string(), file=sys.stderr)
            raise SystemExit(f"{len(result.failures)} realisations failed")
        kind = "processes" if args.processes else "threads"
        print(f"run_many on {args.workers} workers ({kind}): {ensemble:.1f} s ({1000 * ensemble / args.folders:.0f} ms a "
              f"folder; the cluster started in {started:.1f} s apart); load {load()}")
        print(f"ratio loop / run_many: {loop / ensemble:.2f}")

        print(f"scheduler's own cost: {1000 * overhead / args.folders:.2f} ms a folder (a task that does nothing)")
        count = min(20, len(folders))
        print(f"CPU ms a folder, each step (first {count} folders, one at a time): "
              f"{step_costs(folders[:count], program)}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
