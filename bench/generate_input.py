#!/usr/bin/env python3
"""Writes a full-size input set for timing whole runs.

    generate_input.py DIRECTORY [--cells N] [--reaches N] [--sets N]

DIRECTORY receives TRANSF.RIV (header and one record per cell), RF.TXT (the
RF sets, 450 records each) and TRANSF.WEL (the set count in columns 1 to 10).
Values are written the way model output writes them: "  0.1234568E+02", ten
to a line, lines ended by CR LF. The output depends on nothing but the
arguments: the same arguments give the same bytes.
"""

import argparse
import os
import random

PERIODS = 450
VALUES_PER_LINE = 10
FIELD_WIDTH = 15
SEED = 20261213


def exponent_form(x):
    """x in a 15-column field as 0.ddddddd with a two-digit exponent."""
    if x == 0:
        return "0.0000000E+00".rjust(FIELD_WIDTH)
    # "1.234568e+01" holds the seven digits and the exponent of d.dddddd.
    text = f"{abs(x):.6e}"
    digits = text[0] + text[2:8]
    exponent = int(text[9:]) + 1
    sign = "-" if x < 0 else ""
    return f"{sign}0.{digits}E{exponent:+03d}".rjust(FIELD_WIDTH)


def reach_of(cell, cells, reaches):
    """Reaches are runs of neighbouring cells along the river, in order."""
    return 1 + (cell - 1) * reaches // cells


def write_reach_file(path, cells, reaches, rng):
    with open(path, "w", newline="") as out:
        out.write(f"{cells:10d}{1:10d}{0:10d}\r\n")
        for cell in range(1, cells + 1):
            row, column = rng.randint(1, 300), rng.randint(1, 300)
            conductance = rng.uniform(10.0, 5000.0)
            reach = reach_of(cell, cells, reaches)
            out.write(f"{1:5d}{row:5d}{column:5d}{exponent_form(conductance)}{reach:5d}\r\n")


def rf_value(rng):
    """Leakage rates of both signs over six decades, a few exactly zero."""
    if rng.random() < 0.02:
        return 0.0
    magnitude = 10.0 ** rng.uniform(-3.0, 3.0)
    return magnitude if rng.random() < 0.7 else -magnitude


def write_rf_file(path, cells, sets, rng):
    with open(path, "w", newline="") as out:
        for set_number in range(1, sets + 1):
            for period in range(1, PERIODS + 1):
                lines = [f" RF{set_number}{period:03d}{set_number:6d}{1:6d}{period:6d}"]
                for first in range(0, cells, VALUES_PER_LINE):
                    count = min(VALUES_PER_LINE, cells - first)
                    lines.append("".join(exponent_form(rf_value(rng)) for _ in range(count)))
                out.write("\r\n".join(lines))
                out.write("\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory")
    parser.add_argument("--cells", type=int, default=800)
    parser.add_argument("--reaches", type=int, default=20)
    parser.add_argument("--sets", type=int, default=4)
    args = parser.parse_args()

    os.makedirs(args.directory, exist_ok=True)
    rng = random.Random(SEED)
    write_reach_file(os.path.join(args.directory, "TRANSF.RIV"), args.cells, args.reaches, rng)
    write_rf_file(os.path.join(args.directory, "RF.TXT"), args.cells, args.sets, rng)
    with open(os.path.join(args.directory, "TRANSF.WEL"), "w", newline="") as out:
        out.write(f"{args.sets:10d}\r\n")


if __name__ == "__main__":
    main()
