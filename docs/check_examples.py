#!/usr/bin/env python3
"""Makes again the findings that docs/guide.md shows under "Checking your
inputs": each example is the bundled example (examples/) with one mistake put
in, checked by the given program in a scratch folder, its findings printed
with the folder shown as /home/model/run1. Run it after a change to a
finding's words, and paste what changed into the guide:

    python3 docs/check_examples.py build/keldoran            # every example
    python3 docs/check_examples.py build/keldoran null slash # some of them

Python 3 standard library only.
"""

import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLE = os.path.join(ROOT, "examples")
SHOWN_AS = "/home/model/run1"


def example_files():
    files = {}
    for name in ("TRANSF.RIV", "RF.TXT", "TRANSF.WEL"):
        with open(os.path.join(EXAMPLE, name), "rb") as f:
            files[name] = f.read()
    return files


def lines(data):
    return data.split(b"\r\n")


def joined(parts):
    return b"\r\n".join(parts)


def edit_line(files, name, number, change):
    """Line `number` (from 1) of file `name`, changed by `change`."""
    parts = lines(files[name])
    parts[number - 1] = change(parts[number - 1])
    files[name] = joined(parts)


def replace_value(files, number, index, text):
    """The `index`-th value (from 0) of RF.TXT's line `number`, 15 columns each."""
    def change(line):
        return line[:15 * index] + text.rjust(15).encode() + line[15 * (index + 1):]
    edit_line(files, "RF.TXT", number, change)


def rf_label_line(set_number, period):
    return 1 + ((set_number - 1) * 450 + period - 1) * 4


def mistakes():
    """Name -> (what it does to the files, extra arguments of the check)."""
    def null(f):
        replace_value(f, rf_label_line(2, 1) + 2, 1, ",,")

    def slash(f):
        f["RF.TXT"] = f["RF.TXT"].replace(b" FLUX_3 ", b" M3/D   ")

    def label_blank(f):
        f["RF.TXT"] = f["RF.TXT"].replace(b" FLUX_1 ", b" FLUX 1 ")

    def thousands(f):
        replace_value(f, 3, 3, "-10,749.26")

    def trailing_comma(f):
        edit_line(f, "RF.TXT", 4, lambda l: l[:45] + b",")

    def semicolons(f):
        edit_line(f, "RF.TXT", 1, lambda l: b" FLUX_1;1;1;1")

    def heading(f):
        f["TRANSF.RIV"] = b"Layer Row Col Cond Reach\r\n" + f["TRANSF.RIV"]

    def no_data(f):
        replace_value(f, 3, 3, "1.0E+30")

    def asterisks(f):
        replace_value(f, 3, 3, "*************")

    def quoted(f):
        replace_value(f, 3, 4, "'0.41142E+02'")

    def cr_only(f):
        f["TRANSF.RIV"] = f["TRANSF.RIV"].replace(b"\r\n", b"\r")

    def utf16(f):
        f["TRANSF.RIV"] = b"\xff\xfe" + f["TRANSF.RIV"].decode("ascii").encode("utf-16-le")

    def sets_of(f, periods):
        kept = []
        parts = lines(f["RF.TXT"])
        for s in range(4):
            start = rf_label_line(s + 1, 1) - 1
            kept += parts[start:start + periods * 4]
        f["RF.TXT"] = joined(kept) + b"\r\n"

    def sets_of_400(f):
        sets_of(f, 400)

    def reach_fraction(f):
        edit_line(f, "TRANSF.RIV", 3, lambda l: l[:-5] + b"  1.5")

    def six_values(f):
        edit_line(f, "TRANSF.RIV", 2, lambda l: l[:-5] + b"  19.59    1")

    def reach_zero(f):
        edit_line(f, "TRANSF.RIV", 3, lambda l: l[:-5] + b"    0")

    def reach_37(f):
        edit_line(f, "TRANSF.RIV", 3, lambda l: l[:-5] + b"   37")

    def shape_365(f):
        sets_of(f, 365)
        parts = lines(f["TRANSF.RIV"])
        for cell in range(24):
            reach = 1 + cell * 36 // 23
            parts[cell + 1] = parts[cell + 1][:-5] + str(reach).rjust(5).encode()
        f["TRANSF.RIV"] = joined(parts)

    def more_sets(f):
        f["TRANSF.WEL"] = b"         2        50\r\n"

    def periods(f):
        edit_line(f, "RF.TXT", rf_label_line(1, 2), lambda l: l[:-1] + b"7")

    def header_spills(f):
        edit_line(f, "TRANSF.RIV", 1, lambda l: b"        24")

    def short_cell(f):
        edit_line(f, "TRANSF.RIV", 3, lambda l: l[:-5])

    def count_zero(f):
        edit_line(f, "TRANSF.RIV", 1, lambda l: b"         0        50         0")

    def count_short(f):
        edit_line(f, "TRANSF.RIV", 1, lambda l: b"        22        50         0")

    def extra_value(f):
        edit_line(f, "RF.TXT", 4, lambda l: l + b"  0.1000000E+00")

    def values_beyond(f):
        parts = lines(f["TRANSF.RIV"])
        parts[0] = b"        23        50         0"
        del parts[24]
        f["TRANSF.RIV"] = joined(parts)

    def missing_record(f):
        parts = lines(f["RF.TXT"])
        start = rf_label_line(2, 100) - 1
        del parts[start:start + 4]
        f["RF.TXT"] = joined(parts)

    def repeated_record(f):
        parts = lines(f["RF.TXT"])
        start = rf_label_line(1, 10) - 1
        parts[start:start] = parts[start:start + 4]
        f["RF.TXT"] = joined(parts)

    def no_data_in_cell(f):
        for period in range(10, 15):
            replace_value(f, rf_label_line(1, period) + 1, 1, "-9999.")

    def bom(f):
        f["TRANSF.RIV"] = b"\xef\xbb\xbf" + f["TRANSF.RIV"]

    def case(f):
        f["rf.txt"] = f.pop("RF.TXT")

    def set_count_after(f):
        f["TRANSF.WEL"] = b"          4\r\n"

    def no_control(f):
        del f["TRANSF.WEL"]

    def logical(f):
        edit_line(f, "TRANSF.RIV", 3, lambda l: l[:-5] + b" TRUE")

    def word(f):
        edit_line(f, "TRANSF.RIV", 3, lambda l: l[:-5] + b"  one")

    def reach_beyond(f):
        edit_line(f, "TRANSF.RIV", 3, lambda l: l[:-5] + b"   12")

    def names(f):
        f["REACHES.TXT"] = b"reach,name\r\n1,Upper Creek\r\n1,Top Creek\r\nMill Race\r\n"

    def nowhere(f):
        f["REACHES.TXT"] = (b"# reach,name\r\n1,Upper Creek\r\n2,Fern Gully\r\n3,Mill Race\r\n4,Stony Ford\r\n"
                            b"6,Mouth\r\n9,Nowhere\r\n")

    return {
        "null": (null, []), "slash": (slash, []), "label-blank": (label_blank, []),
        "thousands": (thousands, []), "trailing-comma": (trailing_comma, []), "semicolons": (semicolons, []),
        "heading": (heading, []), "no-data": (no_data, []), "asterisks": (asterisks, []), "quoted": (quoted, []),
        "cr-only": (cr_only, []), "utf-16": (utf16, []), "sets-of-400": (sets_of_400, []),
        "reach-fraction": (reach_fraction, []), "six-values": (six_values, []), "reach-zero": (reach_zero, []),
        "reach-37": (reach_37, []), "shape-365": (shape_365, []), "more-sets": (more_sets, []), "periods": (periods, []),
        "header-spills": (header_spills, []), "short-cell": (short_cell, []), "count-zero": (count_zero, []),
        "count-short": (count_short, []),
        "extra-value": (extra_value, []), "values-beyond": (values_beyond, []),
        "missing-record": (missing_record, []), "repeated-record": (repeated_record, []),
        "no-data-in-cell": (no_data_in_cell, []), "bom": (bom, []), "case": (case, []),
        "set-count-after": (set_count_after, []), "no-control": (no_control, []), "logical": (logical, []),
        "word": (word, []), "reach-beyond": (reach_beyond, ["--reaches", "6"]), "names": (names, []),
        "nowhere": (nowhere, []), "clean": (lambda f: None, []),
    }


def check(program, files, arguments):
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "run1")
        os.mkdir(folder)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        done = subprocess.run([program, "--check", *arguments], cwd=folder, capture_output=True)
        text = done.stdout.decode("utf-8", "replace").replace(folder, SHOWN_AS)
        return done.returncode, text


def findings_of(report):
    """The findings of a text report, without its summary and result."""
    body = report.split("\nFindings: ", 1)[-1].split("\n", 1)[-1]
    return body.split("\nResult: ", 1)[0].strip("\n")


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(argv[1])
    table = mistakes()
    for name in argv[2:] or table:
        make, arguments = table[name]
        files = example_files()
        make(files)
        status, report = check(program, files, arguments)
        print(f"=== {name} (exit status {status})")
        print(report.rstrip("\n") if name in ("clean", "shape-365") else findings_of(report))
        print()


if __name__ == "__main__":
    main(sys.argv)
