#!/usr/bin/env python3
"""Modelling mistakes, made on purpose, to measure `keldoran --check`.

Writes clean models (cells in reaches, RF sets of 450 periods, and models of
another shape: 365 periods, 900 cells, 45 reaches, run and checked with
their options) in three layouts a modeller's tools write: a model export (blank-separated fixed-width
fields), a spreadsheet saved as CSV, and one value per line. Each case is a
clean model with one mistake applied, and knows the file and line where the
mistake stands. The intended tables are the program's tables on the clean
model.

    mistakes.py PROGRAM [--cases N] [--seed S] [--cells C] [--reaches R]
                [--sets K] [--work DIR] [--keep]

For each case it runs PROGRAM without arguments and with --check and prints
one line per case, then the totals: runs that end silently wrong (exit 0, the
clean model's console output, tables other than intended), how many of them
the check caught at the right file and line, false alarms on clean models,
and report lengths; advice that would rewrite a good value; and whether a
plain check of a model of another shape names the whole command at once.
Exit status 1 when a silently wrong run went uncaught, a clean model gave a
warning or stop, advice would rewrite a good value, or a shape went unnamed.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

PERIODS = 450
# A model of another shape, and the options it is run and checked with.
OTHER_SHAPE = {"periods": 365, "cells": 900, "reaches": 45}
OUTPUTS = ("FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT")


# --- clean models ------------------------------------------------------------------


class Model:
    """Cells with reaches and RF values; written in one layout."""

    def __init__(self, rng, cells, reaches, sets, layout, small, periods=PERIODS):
        self.periods = periods
        self.layout = layout
        self.small = small
        self.sets = sets
        # Every reach named, cells in runs along the river.
        self.reach = sorted(list(range(1, reaches + 1)) + [rng.randint(1, reaches) for _ in range(cells - reaches)])
        self.cell_ids = [(rng.randint(1, 3), rng.randint(1, 200), rng.randint(1, 200)) for _ in range(cells)]
        self.cond = [round(rng.uniform(10, 900), 3) for _ in range(cells)]
        self.label = rng.choice(["RF", "SP", "FLUX", "RIV1"])
        scale = [rng.choice([0.01, 0.5, 5.0] if small else [1.0, 50.0, 3000.0]) for _ in range(cells)]
        self.values = [[[round(rng.gauss(0, scale[c]), rng.choice([2, 3, 4])) for c in range(cells)]
                        for _ in range(periods)] for _ in range(sets)]

    # Each file as a list of lines (without line ends).
    def riv_lines(self):
        n = len(self.reach)
        if self.layout == "csv":
            head = [f"{n},0,0"]
            cells = [f"{a},{b},{c},{q},{r}" for (a, b, c), q, r in zip(self.cell_ids, self.cond, self.reach)]
        elif self.layout == "column":
            head = [f"{n} 0 0"]
            cells = [f"{a} {b} {c} {q} {r}" for (a, b, c), q, r in zip(self.cell_ids, self.cond, self.reach)]
        else:
            head = [f"{n:6d}{0:6d}{0:6d}"]
            cells = [f"{a:6d}{b:6d}{c:6d}{q:12.4E}{r:6d}" for (a, b, c), q, r in zip(self.cell_ids, self.cond, self.reach)]
        return head + cells

    def rf_value_text(self, v):
        if self.layout == "export":
            return f"{v:14.6E}"
        return repr(v) if abs(v) >= 1e-4 or v == 0 else f"{v:.6E}"

    def rf_lines(self):
        """The lines, and for each record the index of its first line and of the line of each value."""
        lines, records = [], []
        for s in range(self.sets):
            for p in range(1, self.periods + 1):
                texts = [self.rf_value_text(v) for v in self.values[s][p - 1]]
                start = len(lines)
                if self.layout == "csv":
                    lines.append(",".join([self.label, "1", "1", str(p)] + texts))
                    places = [start] * len(texts)
                elif self.layout == "column":
                    lines += [self.label, "1", "1", str(p)] + texts
                    places = [start + 4 + i for i in range(len(texts))]
                else:
                    lines.append(f"{self.label:<6}{1:5d}{1:5d}{p:5d}" + "".join(texts))
                    places = [start] * len(texts)
                records.append((start, places))
        return lines, records

    def wel_lines(self):
        return [f"{self.sets:10d}"]


# --- mistakes ------------------------------------------------------------------------
# Each takes the clean files ({name: lines}), the model and a random source, changes
# the files in place and returns (file, line from 1) where the mistake stands.


def rf_records(model, files):
    return model._records


def pick_record(rng, model, set_from=0):
    s = rng.randint(set_from, model.sets - 1)
    p = rng.randint(1, model.periods)
    return s * model.periods + p - 1, s, p


def value_line(model, record, cell):
    start, places = model._records[record]
    return places[cell]


def replace_field(line, old, new, occurrence=0):
    """The `occurrence`th field equal to `old` (blank- or comma-separated) replaced."""
    seen = -1
    for m in re.finditer(r"[^\s,]+", line):
        if m.group(0) == old:
            seen += 1
            if seen == occurrence:
                return line[: m.start()] + new + line[m.end():]
    raise ValueError(f"{old!r} not in line")


def value_of(model, record, cell):
    s, p = divmod(record, model.periods)
    return model.values[s][p][cell]


def set_value(files, model, record, cell, new_text):
    line = value_line(model, record, cell)
    text = model.rf_value_text(value_of(model, record, cell)).strip()
    lines = files["RF.TXT"]
    occurrence = 0
    start, places = model._records[record]
    for c in range(cell):
        if places[c] == line and model.rf_value_text(value_of(model, record, c)).strip() == text:
            occurrence += 1
    if model.layout == "export":
        old = model.rf_value_text(value_of(model, record, cell))
        lines[line] = lines[line].replace(old, f"{new_text:>14}", 1) if occurrence == 0 else replace_field(lines[line], text, new_text, occurrence)
    else:
        lines[line] = replace_field(lines[line], text, new_text, occurrence)
    return line + 1


def m_empty_cells(rng, model, files):
    if model.layout != "csv":
        return None
    record, s, p = pick_record(rng, model, set_from=1)
    cell = rng.randint(1, len(model.reach) - 2)
    return ("RF.TXT", set_value(files, model, record, cell, ""))


def m_label_slash(rng, model, files):
    only_last = rng.random() < 0.5
    lines = files["RF.TXT"]
    first = None
    for r, (start, _) in enumerate(model._records):
        if only_last and r < (model.sets - 1) * model.periods:
            continue
        lines[start] = lines[start].replace(model.label, "M3/D", 1)
        if first is None:
            first = start + 1
    return ("RF.TXT", first)


def m_label_blank(rng, model, files):
    lines = files["RF.TXT"]
    record, s, p = pick_record(rng, model)
    first = None
    for r in range(record, len(model._records)):
        start, _ = model._records[r]
        lines[start] = lines[start].replace(model.label, "RIVER 1", 1)
        if first is None:
            first = start + 1
    return ("RF.TXT", first)


def thousands(v):
    text = f"{v:,.2f}"
    return text if "," in text else None


def m_thousands(rng, model, files):
    candidates = [(r, c) for r in rng.sample(range(len(model._records)), 3) for c in range(len(model.reach))
                  if abs(value_of(model, r, c)) >= 1000][:rng.choice([1, 5, 40])]
    if not candidates:
        return None
    candidates.sort()
    first = None
    for r, c in candidates:
        line = set_value(files, model, r, c, thousands(value_of(model, r, c)))
        first = line if first is None else min(first, line)
    return ("RF.TXT", first)


def m_decimal_comma(rng, model, files):
    record, s, p = pick_record(rng, model)
    cell = rng.randint(0, len(model.reach) - 1)
    text = model.rf_value_text(value_of(model, record, cell)).strip()
    if "." not in text:
        return None
    return ("RF.TXT", set_value(files, model, record, cell, text.replace(".", ",", 1)))


def m_trailing_comma(rng, model, files):
    if model.layout != "csv":
        return None
    record, s, p = pick_record(rng, model)
    start, _ = model._records[record]
    lines = files["RF.TXT"]
    lines[start] = lines[start][: lines[start].rfind(",") + 1]  # the last value gone, its comma kept
    return ("RF.TXT", start + 1)


def m_missing_value(rng, model, files):
    record, s, p = pick_record(rng, model)
    cell = rng.randint(0, len(model.reach) - 1)
    line = value_line(model, record, cell)
    lines = files["RF.TXT"]
    if model.layout == "column":
        del lines[line]
    elif model.layout == "csv":
        set_value(files, model, record, cell, "\0")
        lines[line] = lines[line].replace(",\0", "").replace("\0,", "")
    else:
        old = model.rf_value_text(value_of(model, record, cell))
        lines[line] = lines[line].replace(old, "", 1)
    return ("RF.TXT", line + 1)


def m_extra_value(rng, model, files):
    if model.layout == "column":
        return None
    record, s, p = pick_record(rng, model)
    start, _ = model._records[record]
    lines = files["RF.TXT"]
    sep = "," if model.layout == "csv" else " "
    lines[start] += sep + "0.5"
    return ("RF.TXT", start + 1)


def m_no_data(rng, model, files):
    record, s, p = pick_record(rng, model)
    cell = rng.randint(0, len(model.reach) - 1)
    return ("RF.TXT", set_value(files, model, record, cell, rng.choice(["1.0E+30", "1.0E+20", "-1.0E+30", "9.99E+25"])))


def m_sentinel(rng, model, files):
    if not model.small:  # -999 stands out only among small values
        return None
    record, s, p = pick_record(rng, model)
    cell = rng.randint(0, len(model.reach) - 1)
    return ("RF.TXT", set_value(files, model, record, cell, rng.choice(["-999", "-9999", "-99999", "-999.0"])))


def m_overflow(rng, model, files):
    record, s, p = pick_record(rng, model)
    cell = rng.randint(0, len(model.reach) - 1)
    return ("RF.TXT", set_value(files, model, record, cell, rng.choice(["**********", "****", "1.0E+39"])))


def m_quoted(rng, model, files):
    if model.layout != "csv":
        return None
    record, s, p = pick_record(rng, model)
    cell = rng.randint(0, len(model.reach) - 1)
    text = model.rf_value_text(value_of(model, record, cell)).strip()
    return ("RF.TXT", set_value(files, model, record, cell, f'"{text}"'))


def m_semicolons(rng, model, files):
    if model.layout != "csv":
        return None
    files["RF.TXT"] = [line.replace(",", ";") for line in files["RF.TXT"]]
    return ("RF.TXT", 1)


def m_rf_heading(rng, model, files):
    sep = "," if model.layout == "csv" else " "
    heading = sep.join(["label", "a", "b", "period"] + [f"cell{c + 1}" for c in range(len(model.reach))])
    files["RF.TXT"].insert(0, heading if model.layout != "column" else "RF values, one per line")
    return ("RF.TXT", 1)


def m_riv_heading(rng, model, files):
    sep = "," if model.layout == "csv" else " "
    files["TRANSF.RIV"].insert(0, sep.join(["Layer", "Row", "Column", "Cond", "Reach"]))
    return ("TRANSF.RIV", 1)


def m_cr_only(rng, model, files):
    name = rng.choice(["RF.TXT", "TRANSF.RIV"])
    files[name + ":line_end"] = "\r"
    return (name, 1)


def m_utf16(rng, model, files):
    name = rng.choice(["RF.TXT", "TRANSF.RIV"])
    files[name + ":encoding"] = "utf-16"
    return (name, 1)


def m_short_sets(rng, model, files):
    # A model of fewer periods: each set holds `held` records.
    held = model.periods - rng.choice([85, 50, 30])
    old = files["RF.TXT"]
    bounds = [start for start, _ in model._records] + [len(old)]
    lines = []
    for s in range(model.sets):
        for p in range(held):
            r = s * model.periods + p
            lines += old[bounds[r]:bounds[r + 1]]
        if s == 0:
            cut = len(lines)
    files["RF.TXT"] = lines
    # The period number of the record where the numbers start again.
    return ("RF.TXT", cut + 1 + (3 if model.layout == "column" else 0))


def m_extra_cell_column(rng, model, files):
    if model.layout == "column":
        return None
    lines = files["TRANSF.RIV"]
    sep = "," if model.layout == "csv" else " "
    for i in range(1, len(lines)):
        fields = re.split(r"[\s,]+", lines[i].strip())
        fields.insert(4, f"{rng.uniform(2, 40):.2f}")  # a width before the reach
        lines[i] = sep.join(fields)
    return ("TRANSF.RIV", 2)


def m_reach_fraction(rng, model, files):
    i = rng.randint(1, len(model.reach))
    lines = files["TRANSF.RIV"]
    fields = re.split(r"([\s,]+)", lines[i].strip())
    fields[-1] = f"{model.reach[i - 1]}.{rng.randint(1, 9)}"
    lines[i] = "".join(fields)
    return ("TRANSF.RIV", i + 1)


def m_reach_zero(rng, model, files):
    i = rng.randint(1, len(model.reach))
    lines = files["TRANSF.RIV"]
    fields = re.split(r"([\s,]+)", lines[i].strip())
    fields[-1] = rng.choice(["0", "-1", "-3"])
    lines[i] = "".join(fields)
    return ("TRANSF.RIV", i + 1)


def m_cell_missing_value(rng, model, files):
    i = rng.randint(1, len(model.reach))
    lines = files["TRANSF.RIV"]
    fields = re.split(r"[\s,]+", lines[i].strip())
    del fields[rng.randint(0, 3)]
    lines[i] = ("," if model.layout == "csv" else " ").join(fields)
    return ("TRANSF.RIV", i + 1)


def m_set_count(rng, model, files):
    files["TRANSF.WEL"] = [f"{model.sets - 1:10d}"]
    return [("TRANSF.WEL", 1), ("RF.TXT", model._records[(model.sets - 1) * model.periods][0] + 1)]


def csv_record_line(model, record, texts):
    s, p = divmod(record, model.periods)
    return ",".join([model.label, "1", "1", str(p + 1)] + texts)


def m_ambiguous_commas(rng, model, files):
    """Two values that read as grouped numbers, one of them written with a
    separator: the record holds one value too many and either comma fits.
    Advice must not rewrite the good pair."""
    if model.layout != "csv" or len(model.reach) < 4:
        return None
    record, s, p = pick_record(rng, model)
    start, _ = model._records[record]
    texts = [model.rf_value_text(v) for v in model.values[s][p - 1]]
    good, bad = sorted(rng.sample(range(len(texts) - 1), 2))
    if bad == good + 1:
        return None
    # The good pair: a whole number of 1 to 3 digits, then one of three digits and a fraction.
    texts[good], texts[good + 1] = str(rng.randint(1, 999)), f"{rng.randint(100, 999)}.{rng.randint(1, 9)}"
    value = rng.uniform(1000, 99999) * rng.choice([-1, 1])
    texts[bad] = f"{value:,.1f}"
    files["RF.TXT"][start] = csv_record_line(model, record, texts)
    files[":forbidden"] = ["thousands separators: " + texts[good] + texts[good + 1]]
    return ("RF.TXT", start + 1)


def m_stale_cell_count(rng, model, files):
    """The header names fewer cells than the cell lines and the RF values."""
    lines = files["TRANSF.RIV"]
    fields = re.split(r"([\s,]+)", lines[0].strip())
    fields[0] = str(len(model.reach) - rng.choice([1, 3, 100]))
    lines[0] = "".join(fields)
    files[":forbidden"] = ["thousands separator"]
    return ("TRANSF.RIV", 1)


def m_missing_record(rng, model, files):
    """One RF record left out (not the first of its set)."""
    record, s, p = pick_record(rng, model)
    if p == 1 or record + 1 >= len(model._records):
        return None
    lines = files["RF.TXT"]
    start, _ = model._records[record]
    end, _ = model._records[record + 1]
    del lines[start:end]
    files[":forbidden"] = ["thousands separator", "decimal comma"]
    # The next record's period number, where the numbers leave the run's.
    return ("RF.TXT", start + 1 + (3 if model.layout == "column" else 0))


def m_deleted_column(rng, model, files):
    """The last column deleted from the records of one set on."""
    if model.layout != "csv":
        return None
    s = rng.randint(1, model.sets - 1)
    lines = files["RF.TXT"]
    for r in range(s * model.periods, len(model._records)):
        start, _ = model._records[r]
        lines[start] = lines[start][: lines[start].rfind(",")]
    files[":forbidden"] = ["thousands separator"]
    return ("RF.TXT", model._records[s * model.periods][0] + 1)


def m_sentinel_in_range(rng, model, files):
    """One cell holds a no-data value for several periods, within the range of
    the file's values."""
    cell = rng.randint(0, len(model.reach) - 1)
    s = rng.randint(0, model.sets - 1)
    first = rng.randint(1, model.periods - 12)
    sentinel = rng.choice(["-9999", "-999.99", "-99999", "9999", "-999", "-1.0E+30"])
    line = None
    for p in range(first, first + rng.choice([3, 9, 12])):
        at = set_value(files, model, s * model.periods + p - 1, cell, sentinel)
        line = at if line is None else line
    return ("RF.TXT", line)


MISTAKES = {
    "empty cells": m_empty_cells,
    "label with a slash": m_label_slash,
    "label with a blank": m_label_blank,
    "thousands separators": m_thousands,
    "decimal comma": m_decimal_comma,
    "trailing comma": m_trailing_comma,
    "missing value": m_missing_value,
    "extra value": m_extra_value,
    "no-data value": m_no_data,
    "-999 value": m_sentinel,
    "overflowed field": m_overflow,
    "quoted number": m_quoted,
    "semicolons": m_semicolons,
    "RF heading line": m_rf_heading,
    "RIV heading line": m_riv_heading,
    "CR-only line ends": m_cr_only,
    "UTF-16": m_utf16,
    "short sets": m_short_sets,
    "extra cell column": m_extra_cell_column,
    "reach with a fraction": m_reach_fraction,
    "reach 0 or negative": m_reach_zero,
    "cell line short": m_cell_missing_value,
    "set count one short": m_set_count,
    "ambiguous commas": m_ambiguous_commas,
    "stale cell count": m_stale_cell_count,
    "missing record": m_missing_record,
    "deleted column": m_deleted_column,
    "no-data in range": m_sentinel_in_range,
}


# --- running ---------------------------------------------------------------------------


def write_files(directory, files):
    for name in ("TRANSF.RIV", "RF.TXT", "TRANSF.WEL"):
        end = files.get(name + ":line_end", "\r\n")
        text = end.join(files[name]) + end
        data = text.encode(files.get(name + ":encoding", "latin-1"))
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)


def run(program, directory, *arguments):
    for name in OUTPUTS:
        path = os.path.join(directory, name)
        if os.path.exists(path):
            os.remove(path)
    done = subprocess.run([program, *arguments], cwd=directory, capture_output=True, timeout=120)
    tables = {}
    for name in OUTPUTS:
        path = os.path.join(directory, name)
        tables[name] = open(path, "rb").read() if os.path.exists(path) else None
    return done.returncode, done.stdout, done.stderr, tables


def findings_of(report):
    """(weight, file, line) of each finding's first line."""
    found = []
    for m in re.finditer(r"^(note|warning|stop) +([A-Za-z0-9_.]+)(?:, line (\d+), column \d+)?:", report, re.M):
        found.append((m.group(1), m.group(2).upper(), int(m.group(3)) if m.group(3) else 0))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--cases", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--cells", type=int, default=640)
    parser.add_argument("--reaches", type=int, default=37)
    parser.add_argument("--sets", type=int, default=3)
    parser.add_argument("--work")
    parser.add_argument("--keep", action="store_true", help="keep the directories of cases the check missed")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    rng = random.Random(args.seed)
    work = args.work or tempfile.mkdtemp(prefix="keldoran-mistakes-")
    os.makedirs(work, exist_ok=True)

    totals = {"cases": 0, "silent": 0, "caught": 0, "caught_at_line": 0, "clean": 0, "false_alarms": 0,
              "good_data_blamed": 0, "shapes": 0, "shapes_named": 0}
    lengths = []
    names = list(MISTAKES)
    case = 0
    clean_cache = {}
    bases = {}
    tried = 0  # cases tried, those whose mistake does not fit the layout included
    while case < args.cases:
        layout = ["export", "csv", "column"][tried % 3]
        mistake = names[(tried // 3) % len(names)] if tried >= 3 else None
        tried += 1
        # A few clean models per layout, made once: a case copies one.
        # Slot 4: a model of another shape, run and checked with its options.
        slot = (layout, rng.randint(0, 4))
        other = slot[1] == 4
        if slot not in bases:
            if other:
                base = Model(rng, OTHER_SHAPE["cells"], OTHER_SHAPE["reaches"], args.sets, layout, small=False,
                             periods=OTHER_SHAPE["periods"])
            else:
                base = Model(rng, args.cells, args.reaches, args.sets, layout, small=slot[1] % 2 == 1)
            rf_lines, base._records = base.rf_lines()
            bases[slot] = (base, {"TRANSF.RIV": base.riv_lines(), "RF.TXT": rf_lines, "TRANSF.WEL": base.wel_lines()})
        model, clean_files = bases[slot]
        options = []
        if other:
            options = ["--periods", str(model.periods), "--cells", str(len(model.reach)), "--reaches",
                       str(max(model.reach))]
        files = {name: list(lines) for name, lines in clean_files.items()}
        directory = os.path.join(work, f"case{case:04d}")
        os.makedirs(directory, exist_ok=True)
        if slot not in clean_cache:
            # The intended tables, and the check's word on the clean model.
            write_files(directory, files)
            _, clean_out, _, intended = run(program, directory, *options)
            check_status, report, _, _ = run(program, directory, "--check", *options)
            lengths.append(report.count(b"\n"))
            if other:
                # Checked without its options, the whole shape is named at once.
                _, plain, _, _ = run(program, directory, "--check")
                named = ("keldoran --check " + " ".join(options)).encode() in plain
                totals["shapes"] += 1
                totals["shapes_named"] += named
                print(f"     {layout:6s} other shape checked plainly: {'named' if named else 'SHAPE NOT NAMED'}")
            clean_cache[slot] = (clean_out, intended)
            totals["clean"] += 1
            weights = [w for w, _, _ in findings_of(report.decode("latin-1"))]
            alarm = check_status != 0 or "warning" in weights or "stop" in weights
            totals["false_alarms"] += alarm
            print(f"     {layout:6s} clean model {slot[1]}{'  FALSE ALARM' if alarm else ''}", flush=True)
            if alarm and args.keep:
                print(report.decode("latin-1"))
        clean_out, intended = clean_cache[slot]
        if mistake is None:
            shutil.rmtree(directory)
            case += 1
            continue
        where = MISTAKES[mistake](rng, model, files)
        if where is None:
            shutil.rmtree(directory)
            continue  # the mistake does not fit the layout
        write_files(directory, files)
        status, out, err, tables = run(program, directory, *options)
        check_status, report, _, _ = run(program, directory, "--check", *options)
        text = report.decode("latin-1")
        blamed = [f for f in files.get(":forbidden", []) if f in text]
        totals["good_data_blamed"] += bool(blamed)
        lengths.append(text.count("\n"))
        silent = status == 0 and out == clean_out and tables != intended
        found = findings_of(text)
        places = where if isinstance(where, list) else [where]
        at_line = any(w != "note" and (f, l) in places for w, f, l in found)
        caught = check_status in (1, 2)
        totals["cases"] += 1
        totals["silent"] += silent
        if silent:
            totals["caught"] += caught
            totals["caught_at_line"] += caught and at_line
        verdict = ("silently wrong, " + ("caught at the line" if caught and at_line else "caught elsewhere" if caught else "MISSED")
                   if silent else f"run: exit {status}" + ("" if out == clean_out else ", messages"))
        first = next((f"{w} {f}:{l}" for w, f, l in found if w != "note"), "-")
        if blamed:
            verdict += f"; BLAMES GOOD DATA ({blamed[0]})"
        shape = " (other shape)" if other else ""
        print(f"{case:4d} {layout:6s} {mistake:22s} {places[0][0]}:{places[0][1]}  check {check_status} ({first}); {verdict}{shape}",
              flush=True)
        if silent and not (caught and at_line) and args.keep:
            print(text)
        else:
            shutil.rmtree(directory)
        case += 1

    lengths.sort()
    print()
    print(f"cases with a mistake: {totals['cases']}; clean models checked: {totals['clean']}")
    print(f"runs silently wrong: {totals['silent']}; caught by --check: {totals['caught']}, "
          f"at the mistake's file and line: {totals['caught_at_line']}")
    print(f"false alarms on clean models: {totals['false_alarms']}")
    print(f"advice or blame on good data: {totals['good_data_blamed']}")
    print(f"models of another shape checked without their options: {totals['shapes']}, "
          f"whole command named: {totals['shapes_named']}")
    print(f"report lines: median {lengths[len(lengths) // 2]}, largest {lengths[-1]}")
    if not args.work and not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    failed = (totals["caught_at_line"] < totals["silent"] or totals["false_alarms"] or totals["good_data_blamed"]
              or totals["shapes_named"] < totals["shapes"])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
