#!/usr/bin/env python3
"""Writes the bundled example run of keldoran and the results it must give.

The inputs (TRANSF.RIV, RF.TXT, TRANSF.WEL) describe a small river of 24
cells in 6 reaches with four RF sets of 450 stress periods, the RF values
written with 7 significant digits, ten to a line, the way model output
usually looks. The expected tables in expected/ are computed here, not by the
program: every RF value is converted to single precision, every reach total
is summed in single precision in cell order, and every total is shown with 4
significant digits, rounded half to even from its exact binary value.

Deterministic: the same files on every run and every machine (integer
arithmetic and exact fractions only; no library random numbers, no floating
point functions). Python 3 standard library only.

    python3 examples/generate_example.py
"""

import decimal
import struct
from fractions import Fraction
from pathlib import Path

PERIODS = 450
SETS = 4
HERE = Path(__file__).resolve().parent

# Reach of each cell, in file order: the river runs from reach 1 downstream
# to reach 6; reach 4 is short.
REACH_SIZES = [5, 4, 4, 2, 5, 4]
CELL_REACHES = [reach for reach, size in enumerate(REACH_SIZES, start=1) for _ in range(size)]


class Lcg:
    """64-bit linear congruential generator; its upper 32 bits are the draws."""

    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 32) % bound


def to_single(x):
    """The single-precision value nearest to the double x (ties to even)."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def nearest_single(value):
    """The single-precision value nearest to the exact fraction `value`,
    ties to even (normal range only, enough for these inputs)."""
    if value == 0:
        return 0.0
    sign = -1 if value < 0 else 1
    magnitude = abs(value)
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    while Fraction(2) ** exponent > magnitude:
        exponent -= 1
    while Fraction(2) ** (exponent + 1) <= magnitude:
        exponent += 1
    assert -126 <= exponent <= 127
    unit = Fraction(2) ** (exponent - 23)
    scaled = magnitude / unit
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return sign * float(whole * unit)


def program_single(mantissa, exponent):
    """The program's single-precision value of the text 0.ddddddd E exponent,
    where mantissa is the 7-digit integer ddddddd: the integer times the double
    nearest to 10^(exponent - 7), rounded to double, then to single."""
    power = float(Fraction(10) ** (exponent - 7))
    return to_single(float(mantissa) * power)


def rf_text(negative, mantissa, exponent):
    """A 15-column value such as '  0.1234568E+02'."""
    return "{}0.{:07d}E{:+03d}".format(" -" if negative else "  ", mantissa, exponent)


def table_field(value):
    """The 12-column field of a single-precision total: 4 significant digits of
    its exact value, half to even."""
    if value == 0:
        return "  0.0000E+00"
    with decimal.localcontext() as context:
        context.prec = 1000
        exact = abs(decimal.Decimal(value))
        power = exact.adjusted() + 1  # 10^(power-1) <= exact < 10^power
        digits = int(exact.scaleb(4 - power).quantize(decimal.Decimal(1), rounding=decimal.ROUND_HALF_EVEN))
    if digits == 10000:
        digits = 1000
        power += 1
    return "{}0.{:04d}E{}{:02d}".format(" -" if value < 0 else "  ", digits, "-" if power < 0 else "+", abs(power))


def make_cells(lcg):
    """River cells: layer, row, column along a meandering course, and a
    conductance that is read and not used."""
    cells = []
    row, column = 4, 3
    for reach in CELL_REACHES:
        conductance = 100 + lcg.next(900)  # 1.00E+01 to 9.99E+01
        cells.append((1, row, column, "{}.{:02d}E+01".format(conductance // 100, conductance % 100), reach))
        if lcg.next(3) == 0:
            row += 1
        else:
            column += 1
    return cells


def make_rf_value(lcg, cell, set_index, period):
    """One RF value: (text, program's single value). Cells of the upper
    reaches lose water to the aquifer (negative), the lower ones gain; the
    seasonal swing follows the period; a few dry cells show zero."""
    if lcg.next(40) == 0:
        return rf_text(False, 0, 0), 0.0
    reach = CELL_REACHES[cell]
    negative = reach <= 2 and lcg.next(5) != 0
    exponent = [1, 1, 0, 2, 1, 0][reach - 1] + (1 if set_index == 3 and reach == 4 else 0)
    season = (period % 12) if period % 12 < 6 else 12 - period % 12  # 0 .. 6
    mantissa = 1000000 + 1000000 * season + lcg.next(3000000)
    while True:
        exact = Fraction(mantissa) * Fraction(10) ** (exponent - 7)
        single = program_single(mantissa, exponent)
        if single == nearest_single(exact) and abs(single) == abs(to_single(float(exact))):
            break
        mantissa += 1  # keep to values whose conversion is beyond doubt
        assert mantissa < 10**7
    return rf_text(negative, mantissa, exponent), (-single if negative else single)


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def main():
    lcg = Lcg(20240611)
    cells = make_cells(lcg)

    riv = ["{:10d}{:10d}{:10d}".format(len(cells), 50, 0)]
    riv += ["{:5d}{:5d}{:5d}{:>12}{:5d}".format(*cell) for cell in cells]

    # The count of RF sets in columns 1 to 10, then the well records that
    # the program never reads.
    wel = ["{:10d}{:10d}".format(SETS, 50)]
    wel += ["{:5d}{:5d}{:5d}  {}".format(1, 6 + k, 9 + 2 * k, "-0.1500000E+04") for k in range(3)]

    rf = []
    tables = []
    max_reach = max(CELL_REACHES)
    for set_index in range(SETS):
        table = []
        for period in range(1, PERIODS + 1):
            texts = []
            totals = [0.0] * (max_reach + 1)
            for cell in range(len(cells)):
                text, value = make_rf_value(lcg, cell, set_index, period)
                texts.append(text)
                reach = CELL_REACHES[cell]
                totals[reach] = to_single(totals[reach] + value)
            rf.append(" FLUX_{:d}{:5d}{:5d}{:5d}".format(set_index + 1, 1, 1, period))
            rf += ["".join(texts[k:k + 10]) for k in range(0, len(texts), 10)]
            table.append("".join(table_field(totals[reach]) for reach in range(1, max_reach + 1)))
        tables.append(table)

    (HERE / "TRANSF.RIV").write_bytes(crlf(riv))
    (HERE / "TRANSF.WEL").write_bytes(crlf(wel))
    (HERE / "RF.TXT").write_bytes(crlf(rf))
    expected = HERE / "expected"
    expected.mkdir(exist_ok=True)
    for name, table in zip(["FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"], tables):
        (expected / name).write_bytes(crlf(table))
    (expected / "stdout.txt").write_bytes(crlf([" KELDORAN PROGRAM SUCCESSFULLY COMPLETED"]))


if __name__ == "__main__":
    main()
