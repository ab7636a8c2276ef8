"""`keldoran-tables plot`: one panel per table, one line per reach over the
stress periods, drawn with matplotlib's non-interactive Agg backend so that it
works without a display.

The figure has a fixed size (WIDTH_INCHES x HEIGHT_INCHES at DPI), whatever
the reach count; the legend of reaches sits beside the panels, in as many
columns as the reaches need.
"""

import math

WIDTH_INCHES = 14.0
HEIGHT_INCHES = 9.0
DPI = 100
LEGEND_ROWS = 25  # reaches per legend column


class PlotError(Exception):
    """The plot cannot be made (matplotlib missing, unknown file type)."""


def _pyplot():
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as pyplot
        import numpy
        from matplotlib.lines import Line2D
    except ImportError as error:
        raise PlotError(f"plot needs numpy and matplotlib ({error}); on Debian: "
                        "apt-get install python3-numpy python3-matplotlib") from None
    return pyplot, numpy, Line2D


def _colours(pyplot, count):
    """Neighbouring reaches get clearly different colours: tab10 or tab20
    while they suffice, then evenly spaced hues of a long colour map."""
    if count <= 10:
        return [pyplot.get_cmap("tab10")(i) for i in range(count)]
    if count <= 20:
        return [pyplot.get_cmap("tab20")(i) for i in range(count)]
    cmap = pyplot.get_cmap("turbo")
    return [cmap(0.05 + 0.9 * i / (count - 1)) for i in range(count)]


def _values(numpy, table):
    """The table as periods x reaches floats; Infinity and NaN leave gaps."""
    values = numpy.array([[float(text) for text in row] for row in table.values], dtype=float).reshape(
        len(table.values), table.reaches)
    values[~numpy.isfinite(values)] = numpy.nan
    return values


def _panel(axes, numpy, table, colours):
    axes.set_title(table.name, fontsize=11)
    axes.set_xlabel("stress period")
    axes.set_ylabel("sum of RF values")
    axes.grid(True, color="0.88", linewidth=0.6)
    if table.reaches == 0:
        axes.text(0.5, 0.5, "no reaches", ha="center", va="center", transform=axes.transAxes)
        return False
    periods = numpy.arange(1, len(table.values) + 1)
    # Many reaches: thinner, slightly see-through lines, so that the ones
    # drawn first still show beneath the rest.
    width, alpha = (1.3, 1.0) if table.reaches <= 10 else (0.8, 0.85) if table.reaches <= 20 else (0.6, 0.75)
    values = _values(numpy, table)
    for reach in range(table.reaches):
        axes.plot(periods, values[:, reach], color=colours[reach], linewidth=width, alpha=alpha)
    axes.set_xlim(1, len(table.values))
    axes.ticklabel_format(axis="y", style="sci", scilimits=(-3, 4))
    return True


def draw(run, target, file_format):
    """Draws the run's tables into `target` (a path or a binary stream)."""
    if file_format not in ("png", "svg"):
        raise PlotError(f"cannot write a .{file_format} file; give a .png or .svg name")
    pyplot, numpy, Line2D = _pyplot()
    colours = _colours(pyplot, run.reaches)
    figure, grid = pyplot.subplots(2, 2, figsize=(WIDTH_INCHES, HEIGHT_INCHES), dpi=DPI)
    drawn = False
    for axes, table in zip(grid.flat, run.tables):
        drawn = _panel(axes, numpy, table, colours) or drawn
    columns = max(1, math.ceil(run.reaches / LEGEND_ROWS))
    legend_width = 0.075 * columns
    figure.suptitle(f"KELDORAN tables of {run.directory} ({run.reaches} reaches)", fontsize=13)
    figure.subplots_adjust(left=0.06, right=0.97 - legend_width, bottom=0.07, top=0.91, wspace=0.22, hspace=0.3)
    if drawn:
        # Legend entries of their own, wider than the plotted lines, so that
        # the colours can be told apart.
        handles = [Line2D([], [], color=colour, linewidth=3.0) for colour in colours]
        figure.legend(handles, [f"reach {r}" for r in range(1, run.reaches + 1)], title="reaches",
                      loc="center left", bbox_to_anchor=(0.985 - legend_width, 0.5), ncol=columns,
                      fontsize=8 if run.reaches > 20 else 9, frameon=False, handlelength=1.6,
                      columnspacing=0.8)
    figure.savefig(target, format=file_format, dpi=DPI)
    pyplot.close(figure)
