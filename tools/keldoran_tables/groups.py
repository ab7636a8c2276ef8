"""Reach groups: named sets of reaches whose budget is the sum of theirs
("the upper river", "all gaining reaches").

GROUPS.TXT beside the inputs holds one group a line: its name, a comma, and
its reaches, separated by blanks or commas:

    # group,reaches
    upper,1-5 9
    lower,30-37 Mouth
    fords,"Stony Ford" "Old Bridge"

A reach is a number, a range FIRST-LAST, or a name from REACHES.TXT (in
double quotes when it holds a blank or a comma; matched without regard to
case). `#` lines and blank lines are skipped, and so is a first line
`group,reaches` (a spreadsheet's header). UTF-8 (with or without a
byte-order mark), otherwise Windows-1252. A line without a name and a
reach, a reach that is not a number, range or name, a group named a second
time, and a reach named twice in one group are passed over with a
ReachGroupsWarning; so is a reach that no cell is in, when the budget says.
"""

import os
import re
import warnings

from keldoran_tables import names as reach_names

GROUPS_FILE = "GROUPS.TXT"
# Lines and blanks as in REACHES.TXT (and as the program's check reads them).
_MEMBER = re.compile(r'"((?:[^"]|"")*)"|([^ \t\f\v,"]+)')
_RANGE = re.compile(r"([0-9]+)-([0-9]+)")
_RANGE_MOST = 100000  # reaches after a range's first, as the program's check reads it


class ReachGroupsWarning(UserWarning):
    """A group, or a reach in one, that is not used as written."""


def _reaches_of(member, by_name):
    """The reaches one member stands for, or None when it names none."""
    if member.isascii() and member.isdigit() and int(member) >= 1:
        return [int(member)]
    span = _RANGE.fullmatch(member)
    if span and 1 <= int(span.group(1)) <= int(span.group(2)):
        # A range past any model's reaches (1-99999999999) names reaches no
        # cell is in; listing them all would take the machine's memory.
        first = int(span.group(1))
        return list(range(first, min(int(span.group(2)), first + _RANGE_MOST) + 1))
    reach = by_name.get(member.casefold())
    return None if reach is None else [reach]


def _members(text):
    return [quoted.replace('""', '"') if quoted or plain == "" else plain
            for quoted, plain in _MEMBER.findall(text)]


def parse_groups(text, path=GROUPS_FILE, names=None):
    """{group: [reaches]} in the file's order, and the problems as messages."""
    by_name = {name.casefold(): reach for reach, name in (names or {}).items()}
    groups, problems, header_allowed = {}, [], True
    for number, line in enumerate(reach_names.LINE_END.split(text), start=1):
        line = line.strip(reach_names.BLANKS)
        if not line or line.startswith("#"):
            continue
        group, comma, rest = (part.strip(reach_names.BLANKS) for part in line.partition(","))
        if header_allowed and (group.lower(), rest.lower()) == ("group", "reaches"):
            header_allowed = False
            continue
        header_allowed = False
        where = f"{path}, line {number}"
        members = _members(rest)
        if not comma or not group or not members:
            problems.append(f"{where}: not a 'group,reaches' line: {line!r}")
            continue
        if group in groups:
            problems.append(f"{where}: group {group!r} is named again; its first line is kept")
            continue
        reaches = []
        for member in members:
            found = _reaches_of(member, by_name)
            if found is None:
                problems.append(f"{where}: {member!r} is not a reach number, a range like 1-5 or a name "
                                f"from {reach_names.NAMES_FILE}; group {group!r} goes without it")
                continue
            twice = [reach for reach in found if reach in reaches]
            if twice:
                problems.append(f"{where}: group {group!r} names reach {twice[0]} twice; it is counted once")
            reaches += [reach for reach in found if reach not in reaches]
        groups[group] = reaches
    return groups, problems


def from_mapping(mapping, names=None):
    """{group: [reaches]} from a dict whose reaches are numbers or names."""
    by_name = {name.casefold(): reach for reach, name in (names or {}).items()}
    groups, problems = {}, []
    for group, members in mapping.items():
        members = [members] if isinstance(members, (int, str)) else list(members)
        reaches = []
        for member in members:
            found = _reaches_of(str(member).strip(), by_name)
            if found is None:
                raise ValueError(f"group {group!r}: {member!r} is not a reach number, a range like '1-5' or a "
                                 f"name from {reach_names.NAMES_FILE}")
            if any(reach in reaches for reach in found):
                problems.append(f"group {group!r} names reach {found[0]} twice; it is counted once")
            reaches += [reach for reach in found if reach not in reaches]
        groups[str(group)] = reaches
    return groups, problems


def read_groups(source, folder, names=None):
    """The groups of `source`: a dict, or the path of a GROUPS.TXT (a name
    without a folder is looked for in `folder`). Problems are warned of."""
    if isinstance(source, dict):
        groups, problems = from_mapping(source, names)
    else:
        path = os.fspath(source)
        if not os.path.dirname(path) and not os.path.exists(path):
            path = os.path.join(folder, path)
        with open(path, "rb") as groups_file:
            data = groups_file.read()
        groups, problems = parse_groups(reach_names.decode(data), path, names)
    for problem in problems:
        warnings.warn(problem, ReachGroupsWarning, stacklevel=3)
    return groups


def warn_empty_reaches(groups, cells):
    """Warns of each grouped reach that no cell is in ({reach: cells})."""
    for group, reaches in groups.items():
        empty = [reach for reach in reaches if not cells.get(reach)]
        if empty:
            shown = ", ".join(map(str, empty[:10])) + (", ..." if len(empty) > 10 else "")
            warnings.warn(f"group {group!r}: no cell is in reach{'es' if len(empty) > 1 else ''} {shown}",
                          ReachGroupsWarning, stacklevel=3)


def group_rows(pandas, budget, groups):
    """One row per group, table and period: the sums of its reaches' in, out,
    net and cells (float64 sums of the single-precision values)."""
    pieces = []
    for group, reaches in groups.items():
        members = budget[budget["reach"].isin(reaches)]
        keys = ["table", "set", "period"] + (["date"] if "date" in budget.columns else [])
        base = budget.drop_duplicates(["table", "period"])[keys]
        sums = members.groupby(["table", "period"], sort=False)[["in", "out", "net", "cells"]].sum()
        rows = base.merge(sums, left_on=["table", "period"], right_index=True, how="left")
        rows[["in", "out", "net"]] = rows[["in", "out", "net"]].fillna(0.0).astype("float64")
        rows["cells"] = rows["cells"].fillna(0).astype("int64")
        rows["group"] = group
        pieces.append(rows)
    return pieces
