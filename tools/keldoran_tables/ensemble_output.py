"""`keldoran-tables ensemble`: run_many from the shell, its budgets written
to one file (Parquet when pyarrow can be imported, else CSV) and its
failures named on standard error."""

import contextlib
import os


def parquet_available():
    try:
        import pyarrow  # noqa: F401
    except ImportError:
        return False
    return True


def target(path, log):
    """Where to write: .parquet only with pyarrow; otherwise the same name as .csv."""
    stem, ending = os.path.splitext(path)
    if ending.lower() == ".parquet" and not parquet_available():
        print(f"keldoran-tables: no pyarrow to write Parquet; writing CSV to {stem}.csv", file=log)
        return stem + ".csv", "csv"
    return path, "parquet" if ending.lower() == ".parquet" else "csv"


def write(frame, path, kind):
    if kind == "parquet":
        frame.to_parquet(path, index=False)
    else:
        frame.to_csv(path, index=False, lineterminator="\n")


def run(args, log):
    from keldoran_tables import ensemble
    client = None
    if args.scheduler:
        client = ensemble._distributed().Client(args.scheduler)
    options = {name: getattr(args, name) for name in ("periods", "cells", "reaches")}
    try:
        # Dask's progress bar goes where the messages go, not into a pipe of results.
        with contextlib.redirect_stdout(log):
            result = ensemble.run_many(args.folders, client=client, check=args.check, program=args.program,
                                       workers=args.workers, processes=True, progress=not args.no_progress,
                                       groups=args.groups, budget=True, **options)
    finally:
        if client is not None:
            client.close()
    path, kind = target(args.out, log)
    write(result.budget, path, kind)
    done = len(args.folders) - len(result.failures)
    print(f"keldoran-tables: {done} of {len(args.folders)} realisations completed; their budgets: {path}", file=log)
    for failure in result.failures.itertuples(index=False):
        status = "no status" if failure.status is None or failure.status != failure.status else \
            f"exit status {failure.status}"
        said = failure.report.strip().splitlines()
        print(f"  failed: {failure.folder} ({status}): {said[1] if len(said) > 1 else ''.join(said)}", file=log)
    return 0 if result.failures.empty else 1
