"""The keldoran-tables command line: one subcommand per job."""

import argparse
import os
import sys

from keldoran_tables import compare, csv_export, plot, tables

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


def run_plot(args):
    run = tables.read_run(args.directory)
    if args.output is not None:
        file_format = os.path.splitext(args.output)[1].lstrip(".").lower()
        plot.draw(run, args.output, file_format)
        return 0
    if sys.stdout.isatty():
        raise plot.PlotError("give -o FILE.png (or .svg), or send standard output to a file")
    plot.draw(run, sys.stdout.buffer, "png")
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

    plot_command = commands.add_parser("plot", help="one panel per table, one line per reach",
                                       description="One panel per table, one line per reach over the periods.")
    plot_command.add_argument("directory", metavar="DIR", help="the run directory")
    plot_command.add_argument("-o", "--output", metavar="FILE",
                              help="FILE.png or FILE.svg (default: PNG on standard output, if not a terminal)")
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
    except (tables.TableError, plot.PlotError) as error:
        print(f"keldoran-tables: {error}", file=sys.stderr)
        return 2
    except OSError as error:
        print(f"keldoran-tables: {error.filename}: {error.strerror}", file=sys.stderr)
        return 2
