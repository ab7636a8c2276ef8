"""What a plot shows, as given on the command line: reaches ("1-5,12"),
tables ("FROM1,TO"), a period range ("10-120"); and the rows of a table or
budget DataFrame that it keeps."""

import argparse

from keldoran_tables.tables import TABLE_NAMES


def _range(text, what):
    first, dash, last = text.partition("-")
    try:
        low = int(first)
        high = int(last) if dash else low
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text!r} is not a {what} or a range of them (e.g. 3 or 1-5)") from None
    if low < 1 or high < low:
        raise argparse.ArgumentTypeError(f"{text!r}: give numbers from 1, the lower one first")
    return low, high


def reach_list(text):
    """"1-5,12" -> [1, 2, 3, 4, 5, 12], in the order given, each once."""
    chosen = []
    for part in text.split(","):
        low, high = _range(part.strip(), "reach")
        chosen += [reach for reach in range(low, high + 1) if reach not in chosen]
    return chosen


def period_range(text):
    """"10-120" -> (10, 120); "7" -> (7, 7)."""
    return _range(text.strip(), "period")


def table_list(text):
    """"from1,TO.TXT" -> ["FROM1.TXT", "TO.TXT"]."""
    chosen = []
    for part in text.split(","):
        name = part.strip().upper()
        name = name if name.endswith(".TXT") else name + ".TXT"
        if name not in TABLE_NAMES:
            raise argparse.ArgumentTypeError(f"{part.strip()!r} is not a table; the tables are "
                                             f"{', '.join(n[:-4] for n in TABLE_NAMES)}")
        if name not in chosen:
            chosen.append(name)
    return chosen


def choose(frame, reaches=None, tables=None, periods=None, groups=False):
    """The rows of `frame` in the chosen reaches, tables and periods (None:
    all); with groups=True the groups' rows, and reaches only when chosen."""
    keep = frame["reach"].notna()
    if reaches is not None:
        keep &= frame["reach"].isin(reaches)
    elif groups:
        keep &= False
    if groups and "group" in frame.columns:
        keep |= frame["group"].notna()
    if tables is not None:
        keep &= frame["table"].isin(tables)
    if periods is not None:
        keep &= frame["period"].between(periods[0], periods[1])
    return frame[keep]


def reaches_in_order(frame, reaches=None):
    """The reaches to draw: as chosen (those the frame holds), else all in order."""
    present = sorted(set(frame["reach"].tolist()))
    return present if reaches is None else [reach for reach in reaches if reach in set(present)]
