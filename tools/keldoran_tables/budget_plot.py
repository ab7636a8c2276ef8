"""`keldoran-tables plot --budget`: water in, out and net of chosen reaches,
from the run's BUDGET.CSV. One row of panels per reach, one column per
table; in above zero, out below, the net between them."""

from keldoran_tables import figure
from keldoran_tables.figure import PlotError
from keldoran_tables.sets import FilledTable

MOST_REACHES = 12
ROW_INCHES = 2.0
SERIES = (("in", "#1b9e77", "in (positive values)"), ("out", "#d95f02", "out (negative values)"),
          ("net", "black", "net (the table's value)"))


def draw(frame, target, file_format, title):
    """Draws in, out and net of the reaches in `frame` (read_budget's columns, chosen)."""
    figure.check_format(file_format)
    if frame.empty:
        raise PlotError("nothing to plot: no budget row in the chosen reaches, tables and periods")
    reaches = list(dict.fromkeys(frame["reach"]))
    if len(reaches) > MOST_REACHES:
        raise PlotError(f"the budget plot has one row per reach: choose at most {MOST_REACHES} of the "
                        f"{len(reaches)} with --reaches (e.g. --reaches 1-4,12)")
    plt = figure.pyplot()
    x, x_label = figure.x_column(frame)
    tables = list(dict.fromkeys(frame["table"]))
    height = 1.4 + ROW_INCHES * len(reaches)
    fig, grid = plt.subplots(len(reaches), len(tables), figsize=(figure.WIDTH_INCHES, height), dpi=figure.DPI,
                             sharex=True, squeeze=False)
    labels = figure.reach_labels(frame, reaches)
    lines = []
    for row, reach in enumerate(reaches):
        for column, name in enumerate(tables):
            axes = grid[row, column]
            rows = frame[(frame["reach"] == reach) & (frame["table"] == name)].sort_values("period")
            lines = [axes.plot(rows[x], rows[key], color=colour, linewidth=1.6 if key == "net" else 1.0)[0]
                     for key, colour, _ in SERIES]
            axes.fill_between(rows[x], rows["in"], 0, color=SERIES[0][1], alpha=0.15, linewidth=0)
            axes.fill_between(rows[x], rows["out"], 0, color=SERIES[1][1], alpha=0.15, linewidth=0)
            axes.axhline(0, color="0.6", linewidth=0.6)
            axes.grid(True, color="0.9", linewidth=0.5)
            axes.margins(x=0)
            figure.format_x(axes, x)
            axes.set_title(f"{labels[reach]} - {FilledTable(name, figure.set_of(rows)).title}", fontsize=9,
                           loc="left")
        grid[row, 0].set_ylabel("RF sum")
    for axes in grid[-1, :]:
        axes.set_xlabel(x_label)
    fig.suptitle(title, fontsize=13)
    fig.legend(lines, [text for _, _, text in SERIES], loc="upper center", bbox_to_anchor=(0.5, 1 - 0.4 / height),
               ncol=3, fontsize=9, frameon=False)
    fig.subplots_adjust(left=0.06, right=0.98, bottom=0.7 / height, top=1 - 1.0 / height, hspace=0.45,
                        wspace=0.15)
    figure.save(plt, fig, target, file_format)
