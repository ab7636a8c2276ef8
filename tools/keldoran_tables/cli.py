"""The keldoran-tables command line: one subcommand per job."""

import argparse
import os
import sys

from keldoran_tables import compare, csv_export, selection, tables
from keldoran_tables.figure import PlotError

EPILOG = """exit status: 0 done (compare: the tables match), 1 compare: the tables
differ, 2 a table cannot be read or the command line is wrong.
The tool never writes into a run directory unless -o names a file there."""


def run_csv(args):
    run = tables.read_run(args.directory)
    if args.output is None:
        csv_export.write_csv(run, sys.stdout, wide=args.wide)
        return 0
    with open(args.output, "w", newline="", encoding="ascii") as out:
        csv_export.write_csv(run, out, wide=args.wide)
    return 0


def plot_frame(args):
    """The rows the plot shows, and the drawing function for them."""
    from keldoran_tables import budget_plot, frames, plot
    start, length = args.dates or (None, None)
    if args.budget:
        frame = frames.read_budget(args.directory, start=start, period_length=length)
        draw, what = budget_plot.draw, "budget"
    else:
        frame = frames.read_tables(args.directory, periods=args.table_periods, start=start, period_length=length)
        draw, what = plot.draw, "tables"
    chosen = selection.choose(frame, args.reaches, args.tables, args.periods)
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
    run_a = tables.read_run(args.directory_a)
    run_b = tables.read_run(args.directory_b)
    comparisons = compare.compare_runs(run_a, run_b, args.tolerance)
    return compare.report(comparisons, args.tolerance, args.show, sys.stdout)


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
    plot_command.add_argument("--budget", action="store_true",
                              help="in, out and net per reach from BUDGET.CSV (a run with --budget)")
    plot_command.add_argument("--dates", nargs=2, metavar=("START", "LENGTH"),
                              help="dates on the axis: period 1 begins at START (e.g. 1990-01-01), each "
                                   "period LENGTH long (1MS: a calendar month, 30D: 30 days)")
    plot_command.add_argument("--table-periods", metavar="N", type=int, default=tables.PERIODS,
                              help="the periods in each table, for a run given --periods N (default 450)")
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
    compare_command.set_defaults(job=run_compare)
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
