"""Which tables a run fills from a set of RF.TXT, and which set each holds.

The first record of TRANSF.WEL says how many sets RF.TXT holds (columns 1 to
10, blanks ignored, a comma ends the field): 2 or less reads two sets, 3
three, 4 or more four. FROM1.TXT always holds the first set and TO.TXT the
last; FROM2.TXT holds the second set from three sets on and FROM3.TXT the
third from four sets on. A table whose set is not read is still written, as
zeros: it holds no set, and the functions here leave it out.
"""

import os
import re
from dataclasses import dataclass
from typing import Optional

from keldoran_tables.tables import TABLE_NAMES

_COUNT = re.compile(r"[+-]?[0-9]*")


@dataclass(frozen=True)
class FilledTable:
    name: str
    set: Optional[int]  # None: the last set, when the count is not known

    @property
    def title(self):
        """The panel title: set and file, e.g. "set 4 (the last): TO.TXT"."""
        last = self.name == TABLE_NAMES[-1]
        if self.set is None:
            return f"the last set: {self.name}"
        return f"set {self.set}{' (the last)' if last else ''}: {self.name}"


def read_set_count(folder):
    """The count in TRANSF.WEL, or None when the file is missing or the
    field is not a whole number (a run would stop on it)."""
    try:
        with open(os.path.join(folder, "TRANSF.WEL"), "rb") as wel:
            first = wel.readline()
    except OSError:
        return None
    if not first:
        return None
    field = first.rstrip(b"\n").rstrip(b"\r")[:10].split(b",")[0].replace(b" ", b"")
    text = field.decode("ascii", "replace")
    if not _COUNT.fullmatch(text):
        return None
    digits = text.lstrip("+-")
    return -int(digits) if digits and text.startswith("-") else int(digits or 0)


def sets_read(count):
    """The number of sets a run reads for the count in TRANSF.WEL."""
    return 2 if count <= 2 else min(count, 4)


def filled_tables(count):
    """The tables a run fills, in file order, with their sets. Without a
    count (None) all four, TO.TXT's set unknown."""
    if count is None:
        return [FilledTable(name, number) for name, number in zip(TABLE_NAMES, (1, 2, 3, None))]
    sets = sets_read(count)
    filled = [FilledTable(TABLE_NAMES[0], 1)]
    filled += [FilledTable(TABLE_NAMES[number - 1], number) for number in (2, 3) if number < sets]
    filled.append(FilledTable(TABLE_NAMES[-1], sets))
    return filled


def folder_tables(folder):
    """The tables a run in `folder` fills, by its TRANSF.WEL."""
    return filled_tables(read_set_count(folder))
