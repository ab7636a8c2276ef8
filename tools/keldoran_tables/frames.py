"""The tables and the budget of a run as pandas DataFrames, in long format:
one row per table, period and reach.

read_tables: table, set, period, reach, value (the field's value, 4 digits).
read_budget: table, set, period, reach, in, out, net, cells (BUDGET.CSV of a
run with --budget, every value the single-precision sum as the program holds
it; `x.astype("float32")` gives that float back exactly).
Both add `name` after `reach` when REACHES.TXT names reaches (missing where a
reach has no name), and `date` after `period` when given start= and
period_length=.
"""

import os

import numpy
import pandas

from keldoran_tables import dates, names, sets, tables

BUDGET_FILE = "BUDGET.CSV"
BUDGET_COLUMNS = ("table", "set", "period", "reach", "in", "out", "net", "cells")


def _table_frame(table, set_number):
    periods, reaches = len(table.values), table.reaches
    values = numpy.array([[float(text) for text in row] for row in table.values], dtype=float)
    return pandas.DataFrame({
        "table": table.name,
        "set": pandas.array([set_number] * (periods * reaches), dtype="Int64"),
        "period": numpy.repeat(numpy.arange(1, periods + 1), reaches),
        "reach": numpy.tile(numpy.arange(1, reaches + 1), periods),
        "value": values.reshape(periods * reaches),
    })


def _with_names_and_dates(frame, folder, start, period_length):
    reach_names = names.read_names(folder)
    if reach_names:
        column = frame["reach"].map(reach_names).astype("object")
        frame.insert(frame.columns.get_loc("reach") + 1, "name", column)
    return dates.add_dates(pandas, frame, start, period_length)


def read_tables(folder, *, periods=tables.PERIODS, start=None, period_length=None, all_tables=False):
    """The tables of the run in `folder`, one row per table, period and reach.

    Only the tables a run fills from a set of RF.TXT, by the count in
    TRANSF.WEL (FROM2.TXT from three sets on, FROM3.TXT from four); all four
    with all_tables=True, or when TRANSF.WEL cannot tell. `periods`: the
    --periods of the run (450 without it).
    """
    run = tables.read_run(os.fspath(folder), periods)
    by_name = {table.name: table for table in run.tables}
    if all_tables:
        filled = sets.filled_tables(None)
    else:
        filled = sets.folder_tables(folder)
    frame = pandas.concat([_table_frame(by_name[t.name], t.set) for t in filled], ignore_index=True)
    return _with_names_and_dates(frame, folder, start, period_length)


def read_budget(folder, *, start=None, period_length=None):
    """BUDGET.CSV of the run in `folder` (a run with --budget writes it)."""
    path = os.path.join(os.fspath(folder), BUDGET_FILE)
    if not os.path.isfile(path):
        raise tables.TableError(f"{path}: no such file; a run with --budget writes it "
                                f"(keldoran --budget, or run(folder, budget=True))")
    types = {"table": str, "set": "int64", "period": "int64", "reach": "int64",
             "in": "float64", "out": "float64", "net": "float64", "cells": "int64"}
    try:
        # round_trip: every value read exactly as Python's float() reads it.
        frame = pandas.read_csv(path, dtype=types, float_precision="round_trip", keep_default_na=False,
                                na_values=["nan"])
    except (ValueError, pandas.errors.ParserError) as error:
        raise tables.TableError(f"{path}: not a budget table ({error})") from None
    if tuple(frame.columns) != BUDGET_COLUMNS:
        raise tables.TableError(f"{path}, line 1: the columns are {','.join(frame.columns)}; "
                                f"a budget table has {','.join(BUDGET_COLUMNS)}")
    return _with_names_and_dates(frame, folder, start, period_length)
