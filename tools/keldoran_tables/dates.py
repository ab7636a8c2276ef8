"""Dates for stress periods: period 1 begins at `start`, and each period is
`period_length` long, in pandas' frequency spelling ("1MS": a calendar month
from the first of the month, "30D": 30 days, "7D", "1D", "YS")."""


def period_dates(pandas, periods, start, period_length):
    """The dates that periods 1 to `periods` begin."""
    try:
        return pandas.date_range(start=pandas.Timestamp(start), periods=periods, freq=period_length)
    except (ValueError, TypeError) as error:
        raise ValueError(f"dates from start={start!r} and period_length={period_length!r}: {error}") from None


def add_dates(pandas, frame, start, period_length):
    """Inserts a `date` column after `period`, when start and period_length
    are both given."""
    if start is None and period_length is None:
        return frame
    if start is None or period_length is None:
        raise ValueError("give both start= and period_length= for dates (e.g. start='1990-01-01', "
                         "period_length='1MS')")
    periods = int(frame["period"].max()) if len(frame) else 0
    dates = period_dates(pandas, periods, start, period_length)
    frame.insert(frame.columns.get_loc("period") + 1, "date", dates[frame["period"].to_numpy() - 1])
    return frame
