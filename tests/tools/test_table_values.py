"""The frames' quick table reader against the strict field-by-field one:
the same values, bit for bit, and the same refusals."""

import itertools
import re

import numpy
import pytest

from keldoran_tables import table_values, tables


def _fields():
    """Every kind of field: both signs, zero, the exponent's whole range
    (where a power of ten is and is not exact in a double), the specials."""
    finite = [f"{sign}0.{mantissa}E{exponent:+03d}".rjust(12)
              for sign, mantissa, exponent in itertools.product(
                  ("", "-"), ("0000", "0001", "1234", "5000", "9999"), (-99, -27, -19, -18, 0, 18, 26, 27, 99))]
    return finite + [" Infinity   ", " -Infinity  ", " NaN        "]


def _table(fields, reaches, line_ends):
    rows = [fields[start:start + reaches] for start in range(0, len(fields) - reaches + 1, reaches)]
    lines = ["".join(row[i:i + 20]) for row in rows for i in range(0, reaches, 20)]
    return b"".join(line.encode() + end for line, end in zip(lines, itertools.cycle(line_ends)))


def _strict(data, **shape):
    table = tables.parse_table("FROM1.TXT", "FROM1.TXT", data, **shape)
    return table, numpy.array([[float(text) for text in row] for row in table.values])


@pytest.mark.parametrize("reaches, line_ends, shape", [
    (33, [b"\r\n"], {}),
    (7, [b"\n"], {}),
    (20, [b"\r\n"], {"reaches": 20}),
    (33, [b"\r\n", b"\n"], {}),          # line ends that change from line to line
])
def test_values_are_those_of_the_strict_reader(reaches, line_ends, shape):
    fields = _fields() * 2
    data = _table(fields[:len(fields) // reaches * reaches], reaches, line_ends)
    table, expected = _strict(data, **shape)
    quick = table_values.parse_values("FROM1.TXT", "FROM1.TXT", data, **shape)
    assert quick.values.tobytes() == expected.tobytes()
    assert (quick.reaches, quick.lines_per_period, len(quick.values)) == \
        (table.reaches, table.lines_per_period, len(table.values))


@pytest.mark.parametrize("damage", [
    lambda data: data[:-2],                               # no line end at the end
    lambda data: data[:-100],                             # a period cut short
    lambda data: data.replace(b"E+", b"e+", 1),
    lambda data: data.replace(b" Infinity   ", b" Infinity\0\0\0", 1),
    lambda data: data.replace(b"  0.", b" 0.0", 1),
    lambda data: data.replace(b"\r\n", b"\r\n\r\n", 1),
    lambda data: data.replace(b"0.1234", b"0.12\xe94", 1),
])
def test_damaged_tables_are_refused_alike(damage):
    fields = _fields()
    data = damage(_table(fields[:len(fields) // 7 * 7], 7, [b"\r\n"]))
    with pytest.raises(tables.TableError) as strict:
        _strict(data)
    with pytest.raises(tables.TableError, match="^" + re.escape(str(strict.value)) + "$"):
        table_values.parse_values("FROM1.TXT", "FROM1.TXT", data)
