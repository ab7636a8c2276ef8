#!/usr/bin/env python3
"""Writes a full-size input set for timing whole runs.

    generate_input.py DIRECTORY [--cells N] [--reaches N] [--sets N]
                      [--periods N] [--spelling NAME] [--record-pool N]

DIRECTORY receives TRANSF.RIV (header and one record per cell), RF.TXT (the
RF sets, 450 records each or --periods N) and TRANSF.WEL (the set count in
columns 1 to 10). A model of another shape is run with keldoran --periods N
--cells N --reaches N.
The spelling says how RF.TXT is written:

  model        model output: "  0.1234568E+02", ten to a line, CR LF
  model_line   the same fields, all of a record's values on one line
  comma        one line per record, values "%.4g" joined by commas, as a
               script or spreadsheet export writes them ("56.41,103.6,0")
  comma_ten    the same values and commas, ten values to a line
  comma_blank  one line per record, values joined by ", "
  blank        one line per record, values joined by a blank
  tab          one line per record, values joined by a tab
  mixed        E, e, D and q exponents, fixed, signed and integer forms,
               blank, comma and tab separators, 1 to 15 values to a line,
               some labels in quotes, CR LF or LF line ends

Every spelling but model ends its lines with LF alone (mixed: either). The
output depends on nothing but the arguments: the same arguments give the
same bytes.

--record-pool N (model and comma spellings) draws the values of N records
and gives every RF record the values of one of them in turn, under its own
label and period number: a model of many gigabytes is then written at the
disk's speed rather than Python's. Keep N records' text well beyond the
processor's caches (N x cells x 15 bytes for model, about half that for
comma) so that a timing reads values it has not just seen.
"""

import argparse
import os
import random

PERIODS = 450
VALUES_PER_LINE = 10
FIELD_WIDTH = 15
SEED = 20261213
SPELLINGS = ("model", "model_line", "comma", "comma_ten", "comma_blank", "blank", "tab", "mixed")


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


def mixed_form(x, rng):
    """x in one of the spellings people and programs write numbers in."""
    kind = rng.randrange(8)
    if kind == 0:
        return f"{x:.6E}"                            # 1.234568E+02
    if kind == 1:
        return f"{x:.4e}"                            # 1.2346e+02
    if kind == 2:
        return f"{x:.5E}".replace("E", "D")          # 1.23457D+02
    if kind == 3:
        return f"{x:.3E}".replace("E", "q")          # 1.235q+02
    if kind == 4:
        return f"{x:.4f}"                            # 123.4568
    if kind == 5:
        return f"{x:+.3f}"                           # +123.457
    if kind == 6:
        return str(int(round(x)))                    # 123
    return exponent_form(x).strip()                  # 0.1234568E+03


def mixed_separator(rng):
    return rng.choice((" ", " ", "  ", ",", ", ", " , ", "\t"))


def rf_header(set_number, period, separator=""):
    """The label and the three integers before a record's values."""
    fields = [f"RF{set_number}{period:03d}", str(set_number), "1", str(period)]
    if separator:
        return separator.join(fields)
    return f" RF{set_number}{period:03d}{set_number:6d}{1:6d}{period:6d}"


def model_record(set_number, period, cells, rng, per_line):
    lines = [rf_header(set_number, period)]
    for first in range(0, cells, per_line):
        count = min(per_line, cells - first)
        lines.append("".join(exponent_form(rf_value(rng)) for _ in range(count)))
    return "\r\n".join(lines) + "\r\n"


def joined_record(set_number, period, cells, rng, separator, per_line):
    values = [f"{rf_value(rng):.4g}" for _ in range(cells)]
    if per_line >= cells:
        return separator.join([rf_header(set_number, period, separator)] + values) + "\n"
    lines = [rf_header(set_number, period, separator)]
    for first in range(0, cells, per_line):
        lines.append(separator.join(values[first:first + per_line]))
    return "\n".join(lines) + "\n"


def mixed_record(set_number, period, cells, rng):
    label = f"RF{set_number}{period:03d}"
    if rng.random() < 0.2:
        label = f"'{label}'"
    texts = [label, str(set_number), "1", str(period)] + [mixed_form(rf_value(rng), rng) for _ in range(cells)]
    out = []
    line = []
    for text in texts:
        line.append(text)
        if len(line) >= rng.randint(1, 15):
            out.append(line)
            line = []
    if line:
        out.append(line)
    ends = []
    for words in out:
        text = words[0]
        for word in words[1:]:
            text += mixed_separator(rng) + word
        # Now and then blanks before the first value of a line.
        if rng.random() < 0.3:
            text = " " * rng.randint(1, 3) + text
        ends.append(text + ("\r\n" if rng.random() < 0.5 else "\n"))
    return "".join(ends)


def rf_record(spelling, set_number, period, cells, rng):
    if spelling == "model":
        return model_record(set_number, period, cells, rng, VALUES_PER_LINE)
    if spelling == "model_line":
        return model_record(set_number, period, cells, rng, cells)
    if spelling == "comma":
        return joined_record(set_number, period, cells, rng, ",", cells)
    if spelling == "comma_ten":
        return joined_record(set_number, period, cells, rng, ",", VALUES_PER_LINE)
    if spelling == "comma_blank":
        return joined_record(set_number, period, cells, rng, ", ", cells)
    if spelling == "blank":
        return joined_record(set_number, period, cells, rng, " ", cells)
    if spelling == "tab":
        return joined_record(set_number, period, cells, rng, "\t", cells)
    return mixed_record(set_number, period, cells, rng)


def write_rf_file(path, cells, sets, spelling, rng, periods=PERIODS):
    with open(path, "w", newline="") as out:
        for set_number in range(1, sets + 1):
            for period in range(1, periods + 1):
                out.write(rf_record(spelling, set_number, period, cells, rng))


def pooled_body(spelling, cells, rng):
    """The text of a record after its header, for the record pool."""
    if spelling == "model":
        lines = []
        for first in range(0, cells, VALUES_PER_LINE):
            count = min(VALUES_PER_LINE, cells - first)
            lines.append("".join(exponent_form(rf_value(rng)) for _ in range(count)))
        return "\r\n" + "\r\n".join(lines) + "\r\n"
    return "," + ",".join(f"{rf_value(rng):.4g}" for _ in range(cells)) + "\n"


def write_pooled_rf_file(path, cells, sets, spelling, rng, periods, pool):
    bodies = [pooled_body(spelling, cells, rng).encode() for _ in range(pool)]
    record = 0
    with open(path, "wb", buffering=1 << 22) as out:
        for set_number in range(1, sets + 1):
            for period in range(1, periods + 1):
                header = rf_header(set_number, period, "," if spelling == "comma" else "")
                out.write(header.encode())
                out.write(bodies[record % pool])
                record += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory")
    parser.add_argument("--cells", type=int, default=800)
    parser.add_argument("--reaches", type=int, default=20)
    parser.add_argument("--sets", type=int, default=4)
    parser.add_argument("--periods", type=int, default=PERIODS)
    parser.add_argument("--spelling", choices=SPELLINGS, default="model")
    parser.add_argument("--record-pool", type=int, default=0)
    args = parser.parse_args()
    if args.record_pool and args.spelling not in ("model", "comma"):
        parser.error("--record-pool takes the model and comma spellings")

    os.makedirs(args.directory, exist_ok=True)
    rng = random.Random(SEED)
    write_reach_file(os.path.join(args.directory, "TRANSF.RIV"), args.cells, args.reaches, rng)
    rf_path = os.path.join(args.directory, "RF.TXT")
    if args.record_pool > 0:
        write_pooled_rf_file(rf_path, args.cells, args.sets, args.spelling, rng, args.periods, args.record_pool)
    else:
        write_rf_file(rf_path, args.cells, args.sets, args.spelling, rng, args.periods)
    with open(os.path.join(args.directory, "TRANSF.WEL"), "w", newline="") as out:
        out.write(f"{args.sets:10d}\r\n")


if __name__ == "__main__":
    main()
