"""`keldoran-tables csv`: the four tables of a run as one CSV.

Long form: one row per value (table, period, reach, value). Wide form: one
row per table and period, one column per reach. Values are the text of the
table's field, so nothing is rounded on the way.
"""

import csv


def long_rows(run):
    yield ("table", "period", "reach", "value")
    for table in run.tables:
        for period, row in enumerate(table.values, start=1):
            for reach, value in enumerate(row, start=1):
                yield (table.name, period, reach, value)


def wide_rows(run):
    yield ("table", "period", *(f"reach_{reach}" for reach in range(1, run.reaches + 1)))
    for table in run.tables:
        for period, row in enumerate(table.values, start=1):
            yield (table.name, period, *row)


def write_csv(run, stream, wide=False):
    writer = csv.writer(stream, lineterminator="\n")
    writer.writerows(wide_rows(run) if wide else long_rows(run))
