"""The heatmap: a reach (with its name) per row, a period or date per
column, one panel per table side by side, coloured on a diverging scale
centred on zero (blue above zero, red below; white nothing). It reads at any
number of reaches, where lines would merge into one band."""

import numpy

from keldoran_tables import figure
from keldoran_tables.figure import PlotError
from keldoran_tables.sets import FilledTable

ROW_INCHES = 0.17
COLOURS = "RdBu"
# The colour scale ends at this quantile of the magnitudes, so that one
# extreme value does not wash every other one out; beyond it the colour
# stays at its end and the colour bar's arrows say so.
SCALE_QUANTILE = 0.99


def _scale(values):
    finite = numpy.abs(values[numpy.isfinite(values)])
    if not finite.size:
        return 1.0, False
    top = float(numpy.quantile(finite, SCALE_QUANTILE))
    top = top if top > 0 else float(finite.max()) or 1.0
    return top, bool(finite.max() > top)


def draw(frame, target, file_format, title, value="value", label="sum of RF values", units=None):
    """Draws `value` of every reach in `frame` (read_tables' or read_budget's
    rows, chosen), one panel per table."""
    figure.check_format(file_format)
    frame = frame[frame["reach"].notna()] if "reach" in frame.columns else frame
    if frame.empty:
        raise PlotError("nothing to plot: no value in the chosen reaches, tables and periods")
    plt = figure.pyplot()
    import matplotlib.colors
    x, x_label = figure.x_column(frame)
    tables = list(dict.fromkeys(frame["table"]))
    reaches = sorted(int(reach) for reach in set(frame["reach"].tolist()))
    top, clipped = _scale(frame[value].to_numpy(dtype="float64"))
    norm = matplotlib.colors.Normalize(vmin=-top, vmax=top)
    height = 1.9 + ROW_INCHES * max(len(reaches), 8)
    fig, grid = plt.subplots(1, len(tables), figsize=(figure.WIDTH_INCHES, height), dpi=figure.DPI,
                             sharey=True, squeeze=False)
    labels = figure.reach_labels(frame, reaches)
    mesh = None
    for axes, name in zip(grid[0], tables):
        rows = frame[frame["table"] == name]
        wide = rows.pivot(index="reach", columns=x, values=value).reindex(reaches)
        columns = wide.columns
        edges = _edges(columns, x)
        mesh = axes.pcolormesh(edges, numpy.arange(len(reaches) + 1), wide.to_numpy(dtype="float64"),
                               cmap=COLOURS, norm=norm, shading="flat")
        axes.set_title(FilledTable(name, figure.set_of(rows)).title, fontsize=10, loc="left")
        axes.set_xlabel(x_label)
        figure.format_x(axes, x)
    axes = grid[0, 0]
    axes.set_yticks(numpy.arange(len(reaches)) + 0.5)
    axes.set_yticklabels([labels[reach] for reach in reaches], fontsize=7 if len(reaches) > 40 else 8)
    axes.invert_yaxis()
    axes.set_ylabel("reach")
    bottom, top_edge = 0.8 / height, 1 - 0.85 / height
    fig.subplots_adjust(left=0.14, right=0.86, bottom=bottom, top=top_edge, wspace=0.06)
    scale_axes = fig.add_axes([0.88, bottom, 0.013, top_edge - bottom])
    bar = fig.colorbar(mesh, cax=scale_axes, extend="both" if clipped else "neither")
    bar.set_label(figure.quantity(label, units))
    bar.formatter = figure.plain_ticks()
    bar.update_ticks()
    fig.suptitle(title, fontsize=13)
    figure.save(plt, fig, target, file_format)


def _edges(columns, x):
    """The cell edges along x: between periods, or from date to date."""
    if x != "date":
        values = numpy.asarray(columns, dtype="float64")
        return numpy.append(values - 0.5, values[-1] + 0.5)
    import pandas
    dates = pandas.DatetimeIndex(columns)
    step = dates[-1] - dates[-2] if len(dates) > 1 else pandas.Timedelta(days=1)
    return numpy.append(dates.to_numpy(), (dates[-1] + step).to_datetime64())
