"""Reads the four tables of a run directory, strictly.

A table holds one statement per stress period (450, or the count a run
was given with --periods; the table's own lines say which). A statement is the
values of reaches 1 to the reach count in 12-column fields, 20 to a line, so
it takes as many lines as the reach count needs; every line ends with CR LF
(or LF). A field is "  0.1500E+01", " -0.2500E+00", " Infinity", " -Infinity"
or " NaN", padded to 12 columns. Anything else is refused with a TableError
that names the file and the line.
"""

import os
import re
from dataclasses import dataclass

TABLE_NAMES = ("FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT")
PERIODS = 450
FIELD_WIDTH = 12
FIELDS_PER_LINE = 20
FULL_LINE = FIELD_WIDTH * FIELDS_PER_LINE

_FINITE = re.compile(r"-?0\.[0-9]{4}E[+-][0-9]{2}")
_SPECIAL = ("Infinity", "-Infinity", "NaN")


class TableError(Exception):
    """A table that is not in the table format; the message is one line."""


@dataclass
class Table:
    name: str
    path: str
    reaches: int
    lines_per_period: int
    values: list  # values[period - 1][reach - 1]: the field's text, blanks removed

    def line_of(self, period, reach):
        """The line (from 1) that holds the value of `reach` in `period`."""
        return (period - 1) * self.lines_per_period + (reach - 1) // FIELDS_PER_LINE + 1


@dataclass
class Run:
    directory: str
    tables: list  # in TABLE_NAMES order

    @property
    def reaches(self):
        return self.tables[0].reaches


def _fail(path, line, reason):
    raise TableError(f"{path}, line {line}: {reason}")


def _records(path, data):
    """The file's lines without their line ends."""
    pieces = data.split(b"\n")
    if pieces[-1]:
        _fail(path, len(pieces), "the last record is cut short (it has no line end); the run that "
                                   "wrote it did not finish: run keldoran again")
    lines = []
    for number, piece in enumerate(pieces[:-1], start=1):
        if piece.endswith(b"\r"):
            piece = piece[:-1]
        try:
            text = piece.decode("ascii")
        except UnicodeDecodeError as error:
            _fail(path, number, f"column {error.start + 1}: a byte that is not ASCII text")
        lines.append(text)
    return lines


def _field_text(path, number, line, start):
    field = line[start:start + FIELD_WIDTH]
    text = field.strip(" ")
    if _FINITE.fullmatch(text) and field == text.rjust(FIELD_WIDTH):
        return text
    if text in _SPECIAL and field == (" " + text).ljust(FIELD_WIDTH):
        return text
    _fail(path, number, f"columns {start + 1}-{start + FIELD_WIDTH}: {field!r} is not a table value")


def _lines_per_period(path, lines, periods, reaches):
    """How many lines one period takes. A given reach count says it; else
    the first line shorter than a full line ends the first period; else
    (every line full: a multiple of 20 reaches) a given period count, or the
    program's 450 when the lines divide into it."""
    if reaches is not None:
        return max(1, -(-reaches // FIELDS_PER_LINE))
    for index, line in enumerate(lines):
        if len(line) != FULL_LINE:
            return index + 1
    for count in (periods, PERIODS):
        if count and len(lines) % count == 0:
            return len(lines) // count
    _fail(path, 1, f"every line holds {FIELDS_PER_LINE} values, so the reach count is a multiple of "
                   f"{FIELDS_PER_LINE} that the table alone cannot tell; give the count of periods or "
                   f"reaches (periods=N or reaches=N; --table-periods N or --table-reaches N)")


def _check_length(path, number, line, expected, period, reaches):
    if len(line) % FIELD_WIDTH:
        _fail(path, number, f"{len(line)} columns are not a whole number of {FIELD_WIDTH}-column fields")
    if len(line) > FULL_LINE:
        _fail(path, number, f"{len(line) // FIELD_WIDTH} values on one line; a line holds at most {FIELDS_PER_LINE}")
    if len(line) != expected:
        _fail(path, number, f"{len(line) // FIELD_WIDTH} values where period {period} needs "
                            f"{expected // FIELD_WIDTH} (the table's first period has {reaches} reaches)")



def _period_count(path, lines, per_period):
    """The periods the lines hold; a last period cut short is refused."""
    whole, rest = divmod(len(lines), per_period)
    if rest:
        _fail(path, len(lines), f"the table ends inside period {whole + 1} ({rest} of its {per_period} lines); "
                                f"the run that wrote it did not finish: run keldoran again")
    return whole


def parse_table(name, path, data, periods=None, reaches=None):
    """The table in `data` (the bytes of the file at `path`). `periods` and
    `reaches`: the counts the table must hold; None: what it holds."""
    lines = _records(path, data)
    if not lines:
        _fail(path, 1, "the table is empty; the run that wrote it did not finish: run keldoran again")
    per_period = _lines_per_period(path, lines, periods, reaches)
    last_width = len(lines[per_period - 1]) if per_period <= len(lines) else 0
    if reaches is None:
        reaches = FIELDS_PER_LINE * (per_period - 1) + last_width // FIELD_WIDTH
    else:
        last_width = FIELD_WIDTH * (reaches - FIELDS_PER_LINE * (per_period - 1))
    if per_period > 1 and last_width == 0:
        _fail(path, per_period, "an empty line inside the first period")
    if periods is None:
        periods = _period_count(path, lines, per_period)
    values = []
    for period in range(1, periods + 1):
        first = (period - 1) * per_period
        if first + per_period > len(lines):
            if first == len(lines):
                _fail(path, len(lines), f"the table ends after period {period - 1}; {periods} periods were "
                                        f"asked for: give the table's own count (or none)")
            _fail(path, len(lines), f"the table ends inside period {period}; the run that wrote it did not "
                                    f"finish: run keldoran again")
        row = []
        for offset in range(per_period):
            number = first + offset + 1
            line = lines[number - 1]
            expected = FULL_LINE if offset < per_period - 1 else last_width
            _check_length(path, number, line, expected, period, reaches)
            row.extend(_field_text(path, number, line, start) for start in range(0, len(line), FIELD_WIDTH))
        values.append(row)
    if len(lines) > periods * per_period:
        _fail(path, periods * per_period + 1, f"more lines than {periods} periods take; "
                                              f"give the table's own count (or none)")
    return Table(name, path, reaches, per_period, values)


def read_bytes(path):
    try:
        with open(path, "rb") as table_file:
            return table_file.read()
    except OSError as error:
        raise TableError(f"{path}: {error.strerror}") from None


def read_table(directory, name, periods=None, reaches=None):
    path = os.path.join(directory, name)
    return parse_table(name, path, read_bytes(path), periods, reaches)


def _odd_one_out(tables, shape):
    """The first table whose shape differs from the one most of them have
    (FROM1.TXT's on a tie), with the table that has that shape."""
    shapes = [shape(table) for table in tables]
    usual = max(shapes, key=lambda found: (shapes.count(found), found == shapes[0]))
    model = tables[shapes.index(usual)]
    odd = next((table for table, found in zip(tables, shapes) if found != usual), None)
    return odd, model


def read_run(directory, periods=None, reaches=None):
    """The four tables of a run; they must all have the same shape.
    `periods` and `reaches` as for parse_table."""
    if not os.path.isdir(directory):
        raise TableError(f"{directory}: not a directory")
    return check_one_run(directory, [read_table(directory, name, periods, reaches) for name in TABLE_NAMES])


def check_one_run(directory, tables):
    """The Run of the four tables read from `directory`, once they are seen
    to have one shape (the same reaches and periods)."""
    again = "the tables are not of one run: run keldoran again"
    odd, model = _odd_one_out(tables, lambda table: table.reaches)
    if odd is not None:
        raise TableError(f"{odd.path}, line 1: {odd.reaches} reaches where {model.name} has {model.reaches}; {again}")
    odd, model = _odd_one_out(tables, lambda table: len(table.values))
    if odd is not None:
        held, wanted = len(odd.values), len(model.values)
        # A short table's last line, or a long one's first line beyond the others.
        line = held * odd.lines_per_period if held < wanted else wanted * odd.lines_per_period + 1
        raise TableError(f"{odd.path}, line {line}: {held} periods where {model.name} has {wanted}; {again}")
    return Run(directory, tables)
