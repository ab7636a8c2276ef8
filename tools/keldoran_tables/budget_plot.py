"""`keldoran-tables plot --budget`: water in, out and net of chosen reaches
and groups, from the run's BUDGET.CSV, as rates or (--cumulative) volumes.
One row of panels per reach or group, one column per table; in above zero,
out below, the net between them."""

from keldoran_tables import figure
from keldoran_tables.figure import PlotError
from keldoran_tables.sets import FilledTable

MOST_REACHES = 12
ROW_INCHES = 2.0
SERIES = (("in", "#1b9e77", "in (positive values)"), ("out", "#d95f02", "out (negative values)"),
          ("net", "black", "net (the table's value)"))


def _series(frame):
    """Each row's reach or group as its panel names it, in the frame's order."""
    labels = figure.reach_labels(frame, [int(r) for r in frame["reach"].dropna().unique()])
    if "group" not in frame.columns:
        return frame["reach"].map(lambda reach: labels[int(reach)])
    return [f"group {group}" if isinstance(group, str) else labels[int(reach)]
            for reach, group in zip(frame["reach"], frame["group"])]


def draw(frame, target, file_format, title, cumulative=False, units=None):
    """Draws in, out and net of the reaches and groups in `frame` (read_budget's
    columns, chosen); their volumes with cumulative=True."""
    figure.check_format(file_format)
    if frame.empty:
        raise PlotError("nothing to plot: no budget row in the chosen reaches, groups, tables and periods")
    prefix = "cum_" if cumulative else ""
    frame = frame.assign(_series=_series(frame))
    series = list(dict.fromkeys(frame["_series"]))
    if len(series) > MOST_REACHES:
        raise PlotError(f"the budget plot has one row per reach: choose at most {MOST_REACHES} of the "
                        f"{len(series)} with --reaches (e.g. --reaches 1-4,12), or draw them all as a "
                        f"heatmap (--style heatmap)")
    plt = figure.pyplot()
    x, x_label = figure.x_column(frame)
    tables = list(dict.fromkeys(frame["table"]))
    height = 1.4 + ROW_INCHES * len(series)
    fig, grid = plt.subplots(len(series), len(tables), figsize=(figure.WIDTH_INCHES, height), dpi=figure.DPI,
                             sharex=True, squeeze=False)
    lines = []
    for row, label in enumerate(series):
        for column, name in enumerate(tables):
            axes = grid[row, column]
            rows = frame[(frame["_series"] == label) & (frame["table"] == name)].sort_values("period")
            lines = [axes.plot(rows[x], rows[prefix + key], color=colour, linewidth=1.6 if key == "net" else 1.0)[0]
                     for key, colour, _ in SERIES]
            axes.fill_between(rows[x], rows[prefix + "in"], 0, color=SERIES[0][1], alpha=0.15, linewidth=0)
            axes.fill_between(rows[x], rows[prefix + "out"], 0, color=SERIES[1][1], alpha=0.15, linewidth=0)
            axes.axhline(0, color="0.6", linewidth=0.6)
            axes.grid(True, color="0.9", linewidth=0.5)
            axes.margins(x=0)
            axes.yaxis.set_major_formatter(figure.plain_ticks())
            figure.format_x(axes, x)
            axes.set_title(f"{label} - {FilledTable(name, figure.set_of(rows)).title}", fontsize=9, loc="left")
        grid[row, 0].set_ylabel(figure.quantity("volume" if cumulative else "rate", units))
    for axes in grid[-1, :]:
        axes.set_xlabel(x_label)
    fig.suptitle(title, fontsize=13)
    texts = [text for _, _, text in SERIES]
    if cumulative:
        texts = ["cumulative in (rate x period length, summed)", "cumulative out", "cumulative net (in + out)"]
    fig.legend(lines, texts, loc="upper center", bbox_to_anchor=(0.5, 1 - 0.4 / height),
               ncol=3, fontsize=9, frameon=False)
    # Volumes run to many digits: room for their tick labels.
    fig.subplots_adjust(left=0.09 if cumulative else 0.06, right=0.98, bottom=0.7 / height, top=1 - 1.0 / height,
                        hspace=0.45, wspace=0.27 if cumulative else 0.18)
    figure.save(plt, fig, target, file_format)
