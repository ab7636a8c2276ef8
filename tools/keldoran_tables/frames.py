"""The tables and the budget of a run as pandas DataFrames, in long format:
one row per table, period and reach.

read_tables: table, set, period, reach, value (the field's value, 4 digits).
read_budget: table, set, period, reach, in, out, net, cells (BUDGET.CSV of a
run with --budget, every value the single-precision sum as the program holds
it; `x.astype("float32")` gives that float back exactly); with groups= also
one row per group (`group` names it, `reach` is missing), and with
period_length= the cumulative volumes cum_in, cum_out, cum_net.
Both add `name` after `reach` when REACHES.TXT names reaches (missing where a
reach has no name), and `date` after `period` when given start= and
period_length=. The columns have the same types in every frame: table and
name text, set and reach Int64 (missing where a table's set is not known or
a row is a group's), period and cells int64, the values float64.
"""

import os

import numpy
import pandas

from keldoran_tables import dates, groups as reach_groups, names, sets, table_values, tables, volumes

BUDGET_FILE = "BUDGET.CSV"
BUDGET_COLUMNS = ("table", "set", "period", "reach", "in", "out", "net", "cells")


def _table_frame(table, set_number):
    periods, reaches = len(table.values), table.reaches
    values = table.values
    rows = periods * reaches
    return pandas.DataFrame({
        "table": table.name,
        "set": _integers(numpy.full(rows, set_number or 0, dtype="int64"), set_number is None),
        "period": numpy.repeat(numpy.arange(1, periods + 1, dtype="int64"), reaches),
        "reach": _integers(numpy.tile(numpy.arange(1, reaches + 1, dtype="int64"), periods), False),
        "value": values.reshape(rows),
    })


def _integers(values, missing):
    """An Int64 column of `values`, every one missing or none (built from
    the arrays: pandas.array() looks at a list's items one by one)."""
    return pandas.arrays.IntegerArray(values, numpy.full(len(values), missing, dtype=bool))


def _with_names(frame, reach_names):
    if reach_names:
        column = frame["reach"].map(reach_names).astype("object")
        frame.insert(frame.columns.get_loc("reach") + 1, "name", column)
    return frame


def read_tables(folder, *, periods=None, reaches=None, start=None, period_length=None, all_tables=False):
    """The tables of the run in `folder`, one row per table, period and reach.

    Only the tables a run fills from a set of RF.TXT, by the count in
    TRANSF.WEL (FROM2.TXT from three sets on, FROM3.TXT from four); all four
    with all_tables=True, or when TRANSF.WEL cannot tell. The periods and
    reaches are those the tables hold; `periods` and `reaches` insist on a
    count (the --periods of the run).
    """
    run = table_values.read_run(os.fspath(folder), periods, reaches)
    by_name = {table.name: table for table in run.tables}
    if all_tables:
        filled = sets.filled_tables(None)
    else:
        filled = sets.folder_tables(folder)
    frame = pandas.concat([_table_frame(by_name[t.name], t.set) for t in filled], ignore_index=True)
    frame = _with_names(frame, names.read_names(os.fspath(folder)))
    return dates.add_dates(pandas, frame, start, period_length)


def _read_budget_file(path):
    if not os.path.isfile(path):
        raise tables.TableError(f"{path}: no such file; a run with --budget writes it "
                                f"(keldoran --budget, or run(folder, budget=True))")
    types = {"table": str, "set": "Int64", "period": "int64", "reach": "Int64",
             "in": "float64", "out": "float64", "net": "float64", "cells": "int64"}
    # round_trip: every value read exactly as Python's float() reads it.
    spelling = {"float_precision": "round_trip", "keep_default_na": False, "na_values": ["nan"]}
    try:
        # Plain integers are much quicker to read than Int64's missing-aware
        # ones; a set or reach that is missing (or not plain) is read again
        # the careful way, which also says what is wrong with it.
        frame = pandas.read_csv(path, dtype=dict(types, set="int64", reach="int64"), **spelling)
        for name in ("set", "reach"):
            frame[name] = _integers(frame[name].to_numpy(), False)
    except (ValueError, TypeError, OverflowError, pandas.errors.ParserError):
        try:
            frame = pandas.read_csv(path, dtype=types, **spelling)
        except (ValueError, TypeError, pandas.errors.ParserError) as error:
            raise tables.TableError(f"{path}: not a budget table ({error})") from None
    if tuple(frame.columns) != BUDGET_COLUMNS:
        raise tables.TableError(f"{path}, line 1: the columns are {','.join(frame.columns)}; "
                                f"a budget table has {','.join(BUDGET_COLUMNS)}")
    return frame


def _with_groups(frame, groups, folder, reach_names):
    found = reach_groups.read_groups(groups, folder, reach_names)
    cells = frame.drop_duplicates("reach").set_index("reach")["cells"].to_dict()
    reach_groups.warn_empty_reaches(found, {int(reach): int(count) for reach, count in cells.items()})
    frame.insert(frame.columns.get_loc("reach") + 1, "group", pandas.Series([None] * len(frame), dtype="object"))
    pieces = reach_groups.group_rows(pandas, frame, found)
    if not pieces:
        return frame
    grouped = pandas.concat([frame] + pieces, ignore_index=True)
    return grouped.astype({"set": "Int64", "reach": "Int64", "cells": "int64", "group": "object"})


def read_budget(folder, *, start=None, period_length=None, groups=None):
    """BUDGET.CSV of the run in `folder` (a run with --budget writes it).

    groups: {"upper": [1, 2, 3], "mouth": ["Mouth", "30-37"]} or a GROUPS.TXT
    (a file name, looked for in `folder` when it has no folder of its own):
    one row per group, table and period besides the reaches', summed.
    period_length: a number, one length per period, or a pandas frequency
    (lengths in days; a calendar one, "1MS", with start=): adds cum_in,
    cum_out and cum_net, each rate times its period's length summed over the
    periods of each table and reach or group. With start= and a frequency,
    also the `date` column.
    """
    folder = os.fspath(folder)
    frame = _read_budget_file(os.path.join(folder, BUDGET_FILE))
    reach_names = names.read_names(folder)
    if groups is not None:
        frame = _with_groups(frame, groups, folder, reach_names)
    frame = _with_names(frame, reach_names)
    if start is not None:
        frame = dates.add_dates(pandas, frame, start, period_length)
    if period_length is not None:
        periods = int(frame["period"].max()) if len(frame) else 0
        lengths = volumes.period_lengths(pandas, periods, period_length, start)
        keys = ["table", "reach"] + (["group"] if "group" in frame.columns else [])
        frame = volumes.add_cumulative(pandas, frame, lengths, keys)
    return frame
