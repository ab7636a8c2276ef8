"""The keldoran-tables command line: one subcommand per job."""

import argparse
import os
import sys

from keldoran_tables import compare, csv_export, selection, tables
from keldoran_tables.figure import PlotError

# Above this many reaches a plot of them all is a heatmap: lines merge.
HEATMAP_FROM = 12

EPILOG = """exit status: 0 done (compare: the tables match), 1 compare: the tables
differ (ensemble: some runs failed), 2 a table cannot be read or the command
line is wrong.
The tool never writes into a run directory unless -o names a file there."""


def read_run(args, directory):
    return tables.read_run(directory, args.table_periods, args.table_reaches)


def budget_frame(args):
    """read_budget of args.directory with the groups, volumes and dates asked for."""
    import pandas
    from keldoran_tables import dates, frames
    start, length = args.dates or (None, None)
    period_length = args.period_length if args.period_length is not None else length
    if args.cumulative and period_length is None:
        raise ValueError("--cumulative needs the length of a period: --period-length LENGTH (a number in "
                         "your time unit, or 30D, 1MS with --dates), or --dates START LENGTH")
    volumes = args.cumulative and period_length is not None
    # A calendar length (1MS) needs the start for the lengths of its periods.
    calendar = volumes and isinstance(period_length, str)
    frame = frames.read_budget(args.directory, start=start if calendar else None,
                               period_length=period_length if volumes else None, groups=args.groups)
    if start is not None and "date" not in frame.columns:
        frame = dates.add_dates(pandas, frame, start, length)
    return frame


def run_csv(args):
    if args.budget or args.groups or args.cumulative:
        if args.wide:
            raise ValueError("--wide is for the tables; the budget comes in long form")
        frame = budget_frame(args)
        write = lambda out: frame.to_csv(out, index=False, lineterminator="\n")
    else:
        if args.dates or args.period_length is not None:
            raise ValueError("--dates and --period-length are for the budget (--budget, --groups, --cumulative); "
                             "the tables' CSV holds the fields as written")
        run = read_run(args, args.directory)
        write = lambda out: csv_export.write_csv(run, out, wide=args.wide)
    if args.output is None:
        write(sys.stdout)
        return 0
    with open(args.output, "w", newline="", encoding="utf-8") as out:
        write(out)
    return 0


def plot_frame(args):
    """The rows the plot shows, and the drawing function for them."""
    from keldoran_tables import budget_plot, frames, heatmap, plot
    start, length = args.dates or (None, None)
    if args.budget or args.groups or args.cumulative:
        frame = budget_frame(args)
        value = "cum_net" if args.cumulative else "net"
        label = "cumulative net volume" if args.cumulative else "net rate"
        lines = budget_plot.draw
        lines_kwargs = {"cumulative": args.cumulative, "units": args.units}
        what = "cumulative budget" if args.cumulative else "budget"
    else:
        frame = frames.read_tables(args.directory, periods=args.table_periods, reaches=args.table_reaches,
                                   start=start, period_length=length)
        value, label, lines, lines_kwargs, what = "value", "sum of RF values", plot.draw, {"units": args.units}, "tables"
    chosen = selection.choose(frame, args.reaches, args.tables, args.periods, groups=args.groups is not None)
    style = args.style
    if style == "auto":
        reaches = chosen["reach"].dropna().nunique()
        style = "heatmap" if args.reaches is None and args.groups is None and reaches > HEATMAP_FROM else "lines"
    if style == "heatmap":
        draw = lambda frame, target, kind, title: heatmap.draw(frame, target, kind, title, value=value, label=label,
                                                               units=args.units)
    else:
        draw = lambda frame, target, kind, title: lines(frame, target, kind, title, **lines_kwargs)
    return chosen, draw, f"KELDORAN {what} of {args.directory}"


def run_plot(args):
    if args.output is None and sys.stdout.isatty():
        raise PlotError("give -o FILE.png (or .svg), or send standard output to a file")
    frame, draw, title = plot_frame(args)
    if args.output is None:
        draw(frame, sys.stdout.buffer, "png", title)
        return 0
    file_format = os.path.splitext(args.output)[1].lstrip(".").lower()
    draw(frame, args.output, file_format, title)
    return 0


def run_compare(args):
    run_a = read_run(args, args.directory_a)
    run_b = read_run(args, args.directory_b)
    comparisons = compare.compare_runs(run_a, run_b, args.tolerance)
    return compare.report(comparisons, args.tolerance, args.show, sys.stdout)


def run_ensemble(args):
    from keldoran_tables import ensemble_output
    return ensemble_output.run(args, sys.stderr)


def positive_count(text):
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError(f"{text!r} is not a whole number from 1")
    return value


def period_length(text):
    """A number in the user's time unit, else a pandas frequency (checked when read)."""
    try:
        value = float(text)
    except ValueError:
        return text
    if not value > 0:
        raise argparse.ArgumentTypeError(f"{text!r} is not a length above 0")
    return value


def add_shape(command):
    """The same two options in every command that reads tables."""
    command.add_argument("--table-periods", metavar="N", type=positive_count,
                         help="insist that the tables hold N periods (default: as many as they hold)")
    command.add_argument("--table-reaches", metavar="N", type=positive_count,
                         help="insist that the tables hold N reaches (default: as many as they hold)")


def add_budget(command):
    command.add_argument("--budget", action="store_true",
                         help="in, out and net per reach from BUDGET.CSV (a run with --budget)")
    command.add_argument("--groups", metavar="FILE",
                         help="add reach groups from FILE (GROUPS.TXT: one 'name,reaches' a line, e.g. "
                              "upper,1-5 9; a name alone is looked for in DIR); implies --budget")
    command.add_argument("--cumulative", action="store_true",
                         help="cumulative volumes: each rate times its period's length, summed; implies --budget")
    command.add_argument("--period-length", metavar="LENGTH", type=period_length,
                         help="the length of a period for --cumulative: a number in your time unit, or 30D, 7D "
                              "(days; 1MS, calendar months, with --dates); default: the LENGTH of --dates")
    command.add_argument("--dates", nargs=2, metavar=("START", "LENGTH"),
                         help="dates: period 1 begins at START (e.g. 1990-01-01), each period LENGTH long "
                              "(1MS: a calendar month, 30D: 30 days)")


def non_negative(text):
    value = float(text)
    if not value >= 0:
        raise argparse.ArgumentTypeError(f"{text!r} is not a number of units >= 0")
    return value


def parser():
    top = argparse.ArgumentParser(
        prog="keldoran-tables",
        description="The tables of a KELDORAN run (FROM1.TXT, FROM2.TXT, FROM3.TXT, TO.TXT): "
                    "export as CSV, plot, compare with another run.",
        epilog=EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = top.add_subparsers(dest="command", required=True, metavar="COMMAND")

    csv_command = commands.add_parser("csv", help="the four tables as one CSV",
                                      description="The four tables as one CSV: table, period, reach, value "
                                                  "(the field's exact text), or --wide: one column per reach.")
    csv_command.add_argument("directory", metavar="DIR", help="the run directory")
    csv_command.add_argument("-o", "--output", metavar="FILE", help="write here instead of standard output")
    csv_command.add_argument("--wide", action="store_true", help="one row per table and period")
    add_shape(csv_command)
    add_budget(csv_command)
    csv_command.set_defaults(job=run_csv)

    plot_command = commands.add_parser(
        "plot", help="one panel per table, one line per reach",
        description="One panel per table the run filled from a set (named by set and file), one line "
                    "per reach over the periods; with --budget, in, out and net of chosen reaches "
                    "from BUDGET.CSV. Reach names come from REACHES.TXT in DIR.")
    plot_command.add_argument("directory", metavar="DIR", help="the run directory")
    plot_command.add_argument("-o", "--output", metavar="FILE",
                              help="FILE.png or FILE.svg (default: PNG on standard output, if not a terminal)")
    plot_command.add_argument("--reaches", metavar="LIST", type=selection.reach_list,
                              help="the reaches to draw, e.g. 1-5,12 (default: all)")
    plot_command.add_argument("--tables", metavar="LIST", type=selection.table_list,
                              help="the tables to draw, e.g. FROM1,TO (default: those the run filled)")
    plot_command.add_argument("--periods", metavar="FIRST-LAST", type=selection.period_range,
                              help="the stress periods to draw, e.g. 1-120 (default: all)")
    plot_command.add_argument("--style", choices=("auto", "lines", "heatmap"), default="auto",
                              help=f"lines: one per reach; heatmap: a row per reach, coloured by value; auto "
                                   f"(default): a heatmap for more than {HEATMAP_FROM} reaches, unless "
                                   f"--reaches or --groups chooses some")
    plot_command.add_argument("--units", metavar="TEXT", help="the units of the values, for the axis labels "
                                                              "(e.g. m3/d; m3 with --cumulative)")
    add_shape(plot_command)
    add_budget(plot_command)
    plot_command.set_defaults(job=run_plot)

    compare_command = commands.add_parser(
        "compare", help="the tables of two runs, field by field",
        description="The tables of two runs, field by field. Exit status 0 when they match, 1 when not.")
    compare_command.add_argument("directory_a", metavar="DIR_A", help="the first run directory (A)")
    compare_command.add_argument("directory_b", metavar="DIR_B", help="the second run directory (B)")
    compare_command.add_argument("--tolerance", metavar="UNITS", type=non_negative,
                                 help="accept values this many units of the fourth digit apart "
                                      "(default: the text must be the same)")
    compare_command.add_argument("--show", metavar="N", type=int, default=10,
                                 help="list the first N differences (default 10)")
    add_shape(compare_command)
    compare_command.set_defaults(job=run_compare)

    ensemble_command = commands.add_parser(
        "ensemble", help="keldoran in every realisation folder, on Dask; the budgets in one file",
        description="Runs keldoran --budget in every FOLDER through a Dask cluster and writes their "
                    "budgets, one long table with a realisation column (the folder's name), to --out: "
                    "Parquet when pyarrow is installed, else CSV (the name's ending becomes .csv). "
                    "A folder whose run fails is named on standard error with its status; the others "
                    "go on. Exit status 0: all completed, 1: some failed.")
    ensemble_command.add_argument("folders", metavar="FOLDER", nargs="+", help="the realisation folders")
    ensemble_command.add_argument("--out", metavar="FILE", required=True, help="BUDGETS.parquet or BUDGETS.csv")
    ensemble_command.add_argument("--scheduler", metavar="ADDRESS",
                                  help="a Dask scheduler, e.g. tcp://scheduler:8786 (default: a local cluster)")
    ensemble_command.add_argument("--workers", metavar="N", type=positive_count,
                                  help="the local cluster's worker processes (default: the cores)")
    ensemble_command.add_argument("--program", metavar="PATH", help="keldoran (default: on PATH)")
    ensemble_command.add_argument("--check", action="store_true", help="check each folder first; one that "
                                                                       "does not pass is not run")
    for option in ("periods", "cells", "reaches"):
        ensemble_command.add_argument(f"--{option}", metavar="N", type=positive_count,
                                      help=f"keldoran's --{option} N for every run")
    ensemble_command.add_argument("--groups", metavar="FILE", help="add reach groups (GROUPS.TXT) to each budget")
    ensemble_command.add_argument("--no-progress", action="store_true", help="no progress bar")
    ensemble_command.set_defaults(job=run_ensemble)
    return top


def main(argv=None):
    args = parser().parse_args(argv)
    try:
        return args.job(args)
    except BrokenPipeError:
        # The reader went away (`| head`): nothing more to say, and nothing
        # left to flush at exit.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1
    except (tables.TableError, PlotError, ValueError) as error:
        print(f"keldoran-tables: {error}", file=sys.stderr)
        return 2
    except OSError as error:
        print(f"keldoran-tables: {error.filename}: {error.strerror}", file=sys.stderr)
        return 2
