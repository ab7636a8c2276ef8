"""The four tables of a run with their values as float64 arrays, for the
frames: a regular table is checked and converted by slicing its bytes with
numpy, which is many times quicker than going field by field; any table that
is not plainly regular goes through tables.parse_table, so that it is read
(or refused, with the file and line named) exactly as there.

The values are those float() gives for each field's text: a field
"-0.1234E+05" is the integer 1234 and a power of ten, and where that power
is exact in a double (10**0 to 10**22) one multiplication or division of two
exact doubles rounds once, as float() does; other fields use float().
"""

import os

import numpy

from keldoran_tables import tables

_POWERS = numpy.array([10.0 ** k for k in range(23)])
_SPECIALS = {b" Infinity   ": numpy.inf, b" -Infinity  ": -numpy.inf, b" NaN        ": numpy.nan}


def _lines(data):
    """The lines without their ends when every line ends alike (all CR LF or
    all LF) and the last one has its end; else None."""
    if not data.endswith(b"\n"):
        return None
    lines = data.split(b"\n")[:-1]
    crlf = data.count(b"\r\n")
    if crlf == len(lines):
        return [line[:-1] for line in lines]
    if crlf == 0 and b"\r" not in data:
        return lines
    return None


def _shape(path, lines, periods, reaches):
    """(periods, reaches, lines per period) when every line has the length
    its place asks for; else None."""
    if not lines:
        return None
    try:
        per_period = tables._lines_per_period(path, lines, periods, reaches)
    except tables.TableError:
        return None
    if per_period > len(lines) or len(lines) % per_period:
        return None
    last_width = len(lines[per_period - 1])
    found = tables.FIELDS_PER_LINE * (per_period - 1) + last_width // tables.FIELD_WIDTH
    count = len(lines) // per_period
    if last_width == 0 or last_width % tables.FIELD_WIDTH or last_width > tables.FULL_LINE:
        return None
    if (reaches is not None and reaches != found) or (periods is not None and periods != count):
        return None
    widths = [tables.FULL_LINE] * (per_period - 1) + [last_width]
    if any(len(line) != width for line, width in zip(lines, widths * count)):
        return None
    return count, found, per_period


def _finite(fields):
    """Which fields are "  0.dddd E±dd" or " -0.ddddE±dd", and their values
    where those are exact (NaN elsewhere, left for float())."""
    b = fields.view(numpy.uint8).reshape(-1, tables.FIELD_WIDTH)
    digit = lambda column: (b[:, column] >= ord("0")) & (b[:, column] <= ord("9"))
    ok = (b[:, 0] == ord(" ")) & ((b[:, 1] == ord(" ")) | (b[:, 1] == ord("-"))) & (b[:, 2] == ord("0"))
    ok &= (b[:, 3] == ord(".")) & (b[:, 8] == ord("E")) & ((b[:, 9] == ord("+")) | (b[:, 9] == ord("-")))
    for column in (4, 5, 6, 7, 10, 11):
        ok &= digit(column)
    d = b.astype(numpy.int64) - ord("0")
    mantissa = (d[:, 4] * 1000 + d[:, 5] * 100 + d[:, 6] * 10 + d[:, 7]).astype(numpy.float64)
    power = numpy.where(b[:, 9] == ord("-"), -1, 1) * (d[:, 10] * 10 + d[:, 11]) - 4
    exact = numpy.abs(power) <= 22
    scale = _POWERS[numpy.where(exact, numpy.abs(power), 0)]
    with numpy.errstate(all="ignore"):
        values = numpy.where(power >= 0, mantissa * scale, mantissa / scale)
    values = numpy.where(b[:, 1] == ord("-"), -values, values)
    values[~exact] = numpy.nan
    return ok, exact, values


def _values(fields):
    """The fields' values, or None when a field is not a table value."""
    ok, exact, values = _finite(fields)
    for index in numpy.flatnonzero(~ok):
        special = _SPECIALS.get(fields[index:index + 1].tobytes())
        if special is None:
            return None
        values[index] = special
    for index in numpy.flatnonzero(ok & ~exact):
        values[index] = float(fields[index].decode("ascii"))
    return values


def parse_values(name, path, data, periods=None, reaches=None):
    """tables.parse_table's Table, its values a (periods, reaches) array."""
    lines = _lines(data)
    shape = None if lines is None else _shape(path, lines, periods, reaches)
    values = None
    if shape is not None:
        count, found, per_period = shape
        values = _values(numpy.frombuffer(b"".join(lines), dtype=f"S{tables.FIELD_WIDTH}"))
    if values is None:
        table = tables.parse_table(name, path, data, periods, reaches)
        table.values = numpy.array([[float(text) for text in row] for row in table.values], dtype="float64")
        return table
    return tables.Table(name, path, found, per_period, values.reshape(count, found))


def read_run(directory, periods=None, reaches=None):
    """tables.read_run, with each table's values an array of floats."""
    if not os.path.isdir(directory):
        raise tables.TableError(f"{directory}: not a directory")
    found = []
    for name in tables.TABLE_NAMES:
        path = os.path.join(directory, name)
        found.append(parse_values(name, path, tables.read_bytes(path), periods, reaches))
    return tables.check_one_run(directory, found)
