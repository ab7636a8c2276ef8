"""Cumulative volumes: each period's rate times the period's length, summed
over the periods of each table and reach (or group).

A period length is a number (every period as long, in the user's time
unit), a sequence with one length per period, or a pandas frequency ("30D",
"1MS", a DateOffset). A frequency gives lengths in days; one of the calendar
("1MS": months of 28 to 31 days) needs the date period 1 begins.
"""

import numbers

import numpy

SECONDS_PER_DAY = 86400.0
RATES = ("in", "out", "net")


def _frequency_lengths(pandas, periods, start, period_length):
    from pandas.tseries.frequencies import to_offset
    try:
        offset = to_offset(period_length)
    except (ValueError, TypeError) as error:
        raise ValueError(f"period_length={period_length!r} is not a number, a sequence of numbers or a "
                         f"pandas frequency ('30D', '1MS'): {error}") from None
    if start is not None:
        edges = pandas.date_range(start=pandas.Timestamp(start), periods=periods + 1, freq=offset)
        return numpy.diff(edges.asi8).astype("float64") / 1e9 / SECONDS_PER_DAY
    if isinstance(offset, pandas.tseries.offsets.Tick):
        return numpy.full(periods, offset.nanos / 1e9 / SECONDS_PER_DAY, dtype="float64")
    raise ValueError(f"period_length={period_length!r} is a calendar frequency whose periods differ in "
                     f"length: give start= (the date period 1 begins) as well")


def period_lengths(pandas, periods, period_length, start=None):
    """The length of periods 1 to `periods`, as float64."""
    if isinstance(period_length, bool):
        raise ValueError(f"period_length={period_length!r} is not a length")
    if isinstance(period_length, numbers.Real):
        return numpy.full(periods, float(period_length), dtype="float64")
    if isinstance(period_length, str) or not hasattr(period_length, "__len__"):
        return _frequency_lengths(pandas, periods, start, period_length)
    lengths = numpy.asarray(period_length, dtype="float64")
    if lengths.ndim != 1 or len(lengths) != periods:
        raise ValueError(f"period_length holds {lengths.size} lengths; the budget has {periods} periods: "
                         f"give one length per period")
    return lengths


def add_cumulative(pandas, frame, lengths, keys):
    """Adds cum_in, cum_out and cum_net: rate x length summed over the
    periods, per `keys` (e.g. table and reach)."""
    length = lengths[frame["period"].to_numpy() - 1]
    volumes = pandas.DataFrame({f"cum_{rate}": frame[rate].to_numpy(dtype="float64") * length for rate in RATES},
                               index=frame.index)
    ordered = frame.sort_values(keys + ["period"], kind="stable").index
    # Group rows have no reach and reach rows no group: a blank key keeps them.
    grouping = [frame.loc[ordered, key].astype("object").where(frame.loc[ordered, key].notna(), "")
                for key in keys]
    sums = volumes.loc[ordered].groupby(grouping, sort=False).cumsum()
    for column in volumes.columns:
        frame[column] = sums[column].reindex(frame.index).astype("float64")
    return frame
