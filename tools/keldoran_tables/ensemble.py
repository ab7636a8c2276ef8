"""run_many(folders): keldoran in every realisation folder of an ensemble,
on a Dask distributed cluster, and the tables and budgets gathered into one
long DataFrame each with a `realisation` column (the folder's name).

Each task runs keldoran in its folder and reads that folder's tables (and
BUDGET.CSV) on the worker that ran it: only the frames travel back, packed
small (ensemble_frames), and are joined once on the client. A
realisation that fails is listed in .failures with its exit status and
report; the others go on. Dask and distributed are the `ensemble` extra of
the package (Debian: python3-dask, python3-distributed).
"""

import contextlib
import os
import subprocess
import sys
from dataclasses import dataclass

from keldoran_tables import ensemble_frames, frames, runner, tables


@dataclass
class EnsembleResult:
    tables: object    # DataFrame: realisation, then read_tables' columns
    budget: object    # DataFrame: realisation, then read_budget's columns (runs with budget=True)
    failures: object  # DataFrame: folder, realisation, status (Int64; missing when there was none), report

    @property
    def completed(self):
        return sorted(set(self.tables["realisation"])) if "realisation" in self.tables else []


def realisation_names(folders):
    """Each folder's name; the whole path where two folders share a name."""
    paths = [os.path.normpath(os.fspath(folder)) for folder in folders]
    names = [os.path.basename(path) for path in paths]
    return names if len(set(names)) == len(names) else paths


def run_realisation(folder, realisation, program, check, read, options):
    """One realisation, on a worker: (realisation, tables, budget, failure),
    the frames packed for the trip back."""
    import pandas
    try:
        found = runner.run(folder, program, check=check, start=read.get("start"),
                           period_length=read.get("table_period_length"), **options)
        budget = None
        if options.get("budget"):
            budget = frames.read_budget(folder, start=read.get("start"), period_length=read.get("period_length"),
                                        groups=read.get("groups"))
    except runner.RunError as error:
        return realisation, None, None, (error.status, str(error))
    except (tables.TableError, OSError, ValueError, subprocess.SubprocessError) as error:
        return realisation, None, None, (None, f"{type(error).__name__}: {error}")
    return realisation, ensemble_frames.pack(pandas, found), ensemble_frames.pack(pandas, budget), None


def gather(pandas, folders, outcomes):
    """The EnsembleResult of the tasks' outcomes, in the folders' order."""
    failures = [(os.fspath(folder), realisation, failure[0], failure[1])
                for folder, (realisation, _, _, failure) in zip(folders, outcomes) if failure is not None]
    failed = pandas.DataFrame(failures, columns=["folder", "realisation", "status", "report"])
    failed["status"] = failed["status"].astype("Int64")
    return EnsembleResult(
        tables=ensemble_frames.join(pandas, [(name, found) for name, found, _, failure in outcomes
                                             if failure is None]),
        budget=ensemble_frames.join(pandas, [(name, budget) for name, _, budget, failure in outcomes
                                             if failure is None and budget is not None]),
        failures=failed)


def _distributed():
    try:
        import distributed
    except ImportError as error:
        raise ImportError(f"run_many needs Dask's distributed ({error}); on Debian: apt-get install "
                          "python3-dask python3-distributed; with pip: pip install 'keldoran-tables[ensemble]'"
                          ) from None
    return distributed


@contextlib.contextmanager
def _main_file_readable():
    """While a process cluster lives: a main module whose file cannot be read
    (a script given on standard input, `python -`) seen as one with no file.
    Each worker process would otherwise try to run that file first, fail,
    and the cluster would wait for it for ever; the workers need nothing
    from the main module to run realisations."""
    main = sys.modules.get("__main__")
    path = getattr(main, "__file__", None)
    hide = path is not None and not os.path.isfile(path)
    if hide:
        del main.__file__
    try:
        yield
    finally:
        if hide:
            main.__file__ = path


def run_many(folders, *, client=None, check=False, program=None, workers=None, processes=False, progress=True,
             start=None, period_length=None, groups=None, **options):
    """Runs keldoran with `options` (budget=True, periods=365, ...) in every
    folder of `folders` through a Dask client and gathers the results.

    client: a distributed.Client (Client("tcp://scheduler:8786") for a
    cluster; every worker needs keldoran and this package, and the folders
    under the same paths); None starts a LocalCluster of `workers` workers
    (default: this machine's cores) for the call: threads of this process,
    or with processes=True processes of their own, which read large tables
    side by side (Python reads one table at a time per process) but, like
    every Dask process, need a script's work under `if __name__ ==
    "__main__":`. check=True checks each folder first; one that does not pass
    is a failure. progress: Dask's progress bar on the console. start and
    period_length give dates (and, in the budget, cumulative volumes, as for
    read_budget); groups adds the groups' rows to each budget.
    """
    import pandas
    distributed = _distributed()
    folders = [os.fspath(folder) for folder in folders]
    names = realisation_names(folders)
    read = {"start": start, "period_length": period_length, "groups": groups,
            "table_period_length": period_length if start is not None else None}
    own = client is None
    if not own:
        return gather(pandas, folders, _outcomes(distributed, client, folders, names, program, check, read, options,
                                                 progress, own))
    program = runner.find_program(program)
    import dask
    # No sampling profiler in the workers: every 10 ms it walks the running
    # task's stack (with threads, holding the lock the tasks' Python needs),
    # for a dashboard page that a cluster living for one call never shows.
    quiet = dask.config.set({"distributed.worker.profile.enabled": False})
    with quiet, _main_file_readable() if processes else contextlib.nullcontext():
        # Threads by default: they start quickly and need no main module to
        # import again (a script without a __main__ guard).
        cluster = distributed.LocalCluster(n_workers=workers or os.cpu_count() or 1, threads_per_worker=1,
                                           processes=processes, dashboard_address=":0")
        try:
            with distributed.Client(cluster) as client:
                outcomes = _outcomes(distributed, client, folders, names, program, check, read, options, progress,
                                     own)
        finally:
            cluster.close()
    return gather(pandas, folders, outcomes)


def _outcomes(distributed, client, folders, names, program, check, read, options, progress, own):
    futures = [client.submit(run_realisation, os.path.abspath(folder), name, program, check, read, options,
                             key=f"keldoran-{index}-{name}", pure=False)
               for index, (folder, name) in enumerate(zip(folders, names))]
    if progress:
        distributed.progress(futures, notebook=False if own else None)
    return client.gather(futures)
