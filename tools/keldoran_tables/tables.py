"""Reads the four tables of a run directory, strictly.

A table holds one statement per stress period (450, or the count a run
was given with --periods). A statement is the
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
        _fail(path, len(pieces), "the last record is cut short (it has no line end)")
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


def _lines_per_period(lines, periods):
    """Whole periods decide it; otherwise the first period's first short line."""
    if lines and len(lines) % periods == 0:
        return len(lines) // periods
    for index, line in enumerate(lines):
        if len(line) != FULL_LINE:
            return index + 1
    return 1


def _check_length(path, number, line, expected, period, reaches):
    if len(line) % FIELD_WIDTH:
        _fail(path, number, f"{len(line)} columns are not a whole number of {FIELD_WIDTH}-column fields")
    if len(line) > FULL_LINE:
        _fail(path, number, f"{len(line) // FIELD_WIDTH} values on one line; a line holds at most {FIELDS_PER_LINE}")
    if len(line) != expected:
        _fail(path, number, f"{len(line) // FIELD_WIDTH} values where period {period} needs "
                            f"{expected // FIELD_WIDTH} (the table's first period has {reaches} reaches)")


def parse_table(name, path, data, periods=PERIODS):
    """The table in `data` (the bytes of the file at `path`)."""
    lines = _records(path, data)
    if not lines:
        _fail(path, 1, f"the table is empty; it must hold {periods} periods")
    per_period = _lines_per_period(lines, periods)
    last_width = len(lines[per_period - 1]) if per_period <= len(lines) else 0
    reaches = FIELDS_PER_LINE * (per_period - 1) + last_width // FIELD_WIDTH
    if per_period > 1 and last_width == 0:
        _fail(path, per_period, "an empty line inside the first period")
    values = []
    for period in range(1, periods + 1):
        first = (period - 1) * per_period
        if first + per_period > len(lines):
            where = "after" if first == len(lines) else "inside"
            _fail(path, len(lines), f"the table ends {where} period {period}; it must hold {periods} periods")
        row = []
        for offset in range(per_period):
            number = first + offset + 1
            line = lines[number - 1]
            expected = FULL_LINE if offset < per_period - 1 else last_width
            _check_length(path, number, line, expected, period, reaches)
            row.extend(_field_text(path, number, line, start) for start in range(0, len(line), FIELD_WIDTH))
        values.append(row)
    if len(lines) > periods * per_period:
        _fail(path, periods * per_period + 1, f"more lines than {periods} periods take")
    return Table(name, path, reaches, per_period, values)


def read_table(directory, name, periods=PERIODS):
    path = os.path.join(directory, name)
    try:
        with open(path, "rb") as table_file:
            data = table_file.read()
    except OSError as error:
        raise TableError(f"{path}: {error.strerror}") from None
    return parse_table(name, path, data, periods)


def read_run(directory, periods=PERIODS):
    """The four tables of a run; they must all have the same reach count."""
    if not os.path.isdir(directory):
        raise TableError(f"{directory}: not a directory")
    tables = [read_table(directory, name, periods) for name in TABLE_NAMES]
    first = tables[0]
    for table in tables[1:]:
        if table.reaches != first.reaches:
            raise TableError(f"{table.path}, line 1: {table.reaches} reaches where {first.name} has {first.reaches}")
    return Run(directory, tables)
