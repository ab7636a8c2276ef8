"""What the plots share: matplotlib without a display (the Agg backend), the
x axis (periods or dates), the reach labels, and saving."""

DPI = 100
WIDTH_INCHES = 14.0
FORMATS = ("png", "svg")


class PlotError(Exception):
    """The plot cannot be made (matplotlib missing, nothing chosen, unknown file type)."""


def pyplot():
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError as error:
        raise PlotError(f"plots need matplotlib ({error}); on Debian: apt-get install python3-matplotlib; "
                        "with pip: pip install 'keldoran-tables[plot]'") from None
    return plt


def check_format(file_format):
    if file_format not in FORMATS:
        raise PlotError(f"cannot write a .{file_format} file; give a .png or .svg name")


def x_column(frame):
    """Dates when the frame has them, else stress periods."""
    return ("date", "date") if "date" in frame.columns else ("period", "stress period")


def format_x(axes, x):
    """Dates as short, non-overlapping labels (1990, Apr, Jul, ...)."""
    if x != "date":
        return
    import matplotlib.dates as mdates
    locator = mdates.AutoDateLocator(minticks=3, maxticks=7)
    axes.xaxis.set_major_locator(locator)
    axes.xaxis.set_major_formatter(mdates.ConciseDateFormatter(locator))


def quantity(label, units):
    """An axis label with its units: "net (m3/d)"."""
    return f"{label} ({units})" if units else label


def tick_text(value, _position=None):
    """A tick as the number itself, never a shared offset or power: 0, 0.25,
    12.5, 1,250, 3,400,000."""
    if value == 0:
        return "0"
    if abs(value) >= 1000:
        return f"{value:,.0f}"
    return f"{value:.4g}"


def plain_ticks():
    import matplotlib.ticker
    return matplotlib.ticker.FuncFormatter(tick_text)


def reach_labels(frame, reaches):
    """{reach: "12 Upper Creek" or "reach 12"} from the frame's name column."""
    named = {}
    if "name" in frame.columns:
        pairs = frame[["reach", "name"]].drop_duplicates("reach")
        named = {int(r): n for r, n in zip(pairs["reach"], pairs["name"]) if isinstance(n, str) and n}
    return {reach: f"{reach} {named[reach]}" if reach in named else f"reach {reach}" for reach in reaches}


def set_of(rows):
    """The set number of a table's rows, or None when it is not known."""
    import pandas
    value = rows["set"].iloc[0] if len(rows) else None
    return None if value is None or pandas.isna(value) else int(value)


def save(plt, fig, target, file_format):
    fig.savefig(target, format=file_format, dpi=DPI)
    plt.close(fig)
