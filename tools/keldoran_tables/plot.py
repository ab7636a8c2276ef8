"""`keldoran-tables plot`: one panel per table the run filled, named by set
and file, one line per reach over the periods (or dates).

A table whose set the run did not read (FROM2.TXT with two sets, FROM3.TXT
with fewer than four: zeros only) has no panel. Up to 50 reaches are told
apart by colour and line style, with their names in the legend beside the
panels.
"""

import math

from keldoran_tables import figure, styles
from keldoran_tables.sets import FilledTable
from keldoran_tables.figure import PlotError  # noqa: F401  (the cli catches it from here)

PANEL_INCHES = 2.6
LEGEND_ENTRY_INCHES = 0.19


def _size(panels):
    return figure.WIDTH_INCHES, max(5.0, 1.3 + PANEL_INCHES * panels)


def draw(frame, target, file_format, title, units=None):
    """Draws the tables in `frame` (read_tables' columns, already chosen)."""
    figure.check_format(file_format)
    if frame.empty:
        raise PlotError("nothing to plot: no value in the chosen reaches, tables and periods")
    reaches = sorted(set(frame["reach"].tolist()))
    if len(reaches) > styles.MOST:
        raise PlotError(f"{len(reaches)} reaches are too many to tell apart in one plot; "
                        f"choose at most {styles.MOST} with --reaches (e.g. --reaches 1-25)")
    plt = figure.pyplot()
    x, x_label = figure.x_column(frame)
    tables = list(dict.fromkeys(frame["table"]))
    width, height = _size(len(tables))
    fig, axes_list = plt.subplots(len(tables), 1, figsize=(width, height), dpi=figure.DPI,
                                  sharex=True, squeeze=False)
    labels = figure.reach_labels(frame, reaches)
    line_styles = dict(zip(reaches, styles.line_styles(len(reaches))))
    handles = []
    for axes, name in zip(axes_list[:, 0], tables):
        rows = frame[frame["table"] == name]
        axes.set_title(FilledTable(name, figure.set_of(rows)).title, fontsize=11, loc="left")
        wide = rows.pivot(index=x, columns="reach", values="value")
        handles = []
        for reach in reaches:
            colour, dash = line_styles[reach]
            line, = axes.plot(wide.index, wide[reach], color=colour, linestyle=dash, linewidth=1.1)
            handles.append(line)
        axes.set_ylabel(figure.quantity("sum of RF values", units))
        axes.grid(True, color="0.88", linewidth=0.6)
        axes.yaxis.set_major_formatter(figure.plain_ticks())
        axes.margins(x=0)
        figure.format_x(axes, x)
    axes_list[-1, 0].set_xlabel(x_label)
    rows_fit = max(8, int((height - 1.0) / LEGEND_ENTRY_INCHES))
    columns = max(1, math.ceil(len(reaches) / rows_fit))
    legend_width = 0.11 * columns
    fig.suptitle(title, fontsize=13)
    fig.subplots_adjust(left=0.06, right=0.97 - legend_width, bottom=0.9 / height, top=1 - 0.75 / height,
                        hspace=0.35)
    fig.legend(handles, [labels[r] for r in reaches], title="reaches", loc="center left",
               bbox_to_anchor=(0.98 - legend_width, 0.5), ncol=columns, fontsize=8, frameon=False,
               handlelength=3.2, columnspacing=1.0)
    figure.save(plt, fig, target, file_format)
