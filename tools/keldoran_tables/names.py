"""Reach names from REACHES.TXT beside the inputs.

One `reach,name` per line; lines that begin with `#` and blank lines are
skipped, and so is a first line `reach,name` (a spreadsheet's header). The
name is the rest of the line after the first comma, blanks around it removed
and one pair of double quotes around it taken off (a spreadsheet quotes names
that hold commas). UTF-8 (with or without a byte-order mark), otherwise
Windows-1252. A line that does not give a reach number above 0 and a name, or
a reach named a second time, is skipped with a ReachNamesWarning.
"""

import os
import re
import warnings

NAMES_FILE = "REACHES.TXT"

# As the program's check reads the file: lines end at LF, CR LF or CR only,
# and the blanks around fields are space, tab, form feed and vertical tab
# (str.splitlines and str.strip would take more: \f, \v, \x1c, U+0085 ...).
LINE_END = re.compile(r"\r\n|\r|\n")
BLANKS = " \t\f\v"


class ReachNamesWarning(UserWarning):
    """A line of REACHES.TXT that is not used."""


def decode(data):
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError:
        return data.decode("cp1252", "replace")


def _unquoted(name):
    if len(name) >= 2 and name[0] == '"' and name[-1] == '"':
        return name[1:-1].replace('""', '"')
    return name


def parse_names(text, path=NAMES_FILE):
    """{reach: name} and the problems, as (line, text) pairs."""
    names, problems, header_allowed = {}, [], True
    for number, line in enumerate(LINE_END.split(text), start=1):
        line = line.strip(BLANKS)
        if not line or line.startswith("#"):
            continue
        reach_text, comma, name = (part.strip(BLANKS) for part in line.partition(","))
        if header_allowed and reach_text.lower() == "reach":
            header_allowed = False
            continue
        header_allowed = False
        name = _unquoted(name).strip(BLANKS)
        digits = reach_text.isascii() and reach_text.isdigit()
        if not comma or not name or not digits or int(reach_text) < 1:
            problems.append((number, f"{path}, line {number}: not a 'reach,name' line: {line!r}"))
        elif int(reach_text) in names:
            problems.append((number, f"{path}, line {number}: reach {int(reach_text)} is named again "
                                     f"({name!r}); the first name, {names[int(reach_text)]!r}, is kept"))
        else:
            names[int(reach_text)] = name
    return names, problems


def read_names(folder):
    """{reach: name} from REACHES.TXT in `folder`; {} when there is none."""
    path = os.path.join(folder, NAMES_FILE)
    try:
        with open(path, "rb") as names_file:
            data = names_file.read()
    except FileNotFoundError:
        return {}
    names, problems = parse_names(decode(data), path)
    for _, problem in problems:
        warnings.warn(problem, ReachNamesWarning, stacklevel=2)
    return names


def label(reach, names):
    """A reach as a legend shows it: "12 Upper Creek", or "reach 12"."""
    name = names.get(reach)
    return f"{reach} {name}" if name else f"reach {reach}"
