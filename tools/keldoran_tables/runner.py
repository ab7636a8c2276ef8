"""run(folder, **options): runs keldoran in a model's folder and returns its
tables; a run that stops raises RunError with the report and exit status."""

import os
import shutil
import subprocess

from keldoran_tables import frames

PROGRAM = "keldoran"
COMPLETED = "KELDORAN PROGRAM SUCCESSFULLY COMPLETED"


class RunError(Exception):
    """A run that stopped: its exit status, its report (standard error) and
    its console messages (standard output)."""

    def __init__(self, folder, status, report, messages):
        self.folder, self.status, self.report, self.messages = folder, status, report, messages
        said = report.strip() or messages.strip() or "no report"
        super().__init__(f"keldoran stopped in {folder} with exit status {status}:\n{said}")


def find_program(program=None):
    """`program` as given (a path from the current directory, not from the
    model's folder; a bare name is looked up on PATH), else keldoran
    (keldoran.exe) on PATH."""
    if program is not None:
        program = os.fspath(program)
        if os.path.dirname(program):
            return os.path.abspath(program)
        found = shutil.which(program)
        if found is None:
            raise FileNotFoundError(f"{program} is not on PATH")
        return found
    found = shutil.which(PROGRAM)
    if found is None:
        raise FileNotFoundError(f"{PROGRAM} is not on PATH; give run(..., program='/path/to/{PROGRAM}')")
    return found


def options_to_arguments(options):
    """periods=360 -> --periods 360; budget=True -> --budget; False or None: left out."""
    arguments = []
    for name, value in options.items():
        option = "--" + name.replace("_", "-")
        if value is True:
            arguments.append(option)
        elif value is not None and value is not False:
            arguments += [option, str(value)]
    return arguments


def run(folder, program=None, *, start=None, period_length=None, timeout=None, check=False, **options):
    """Runs keldoran in `folder` with `options` as its command-line options
    (budget=True, periods=360, ...) and returns read_tables(folder) of the
    run. A run that ends with a non-zero exit status, or without its
    completion message, raises RunError; tables a stopped run leaves behind
    are not read. `start` and `period_length` give the tables a date column.
    check=True checks the inputs first (keldoran --check with the same shape
    options) and raises CheckFailed, the run not made, unless they are clean.
    """
    folder = os.fspath(folder)
    if check:
        from keldoran_tables.check_report import CheckFailed, check as check_inputs
        result = check_inputs(folder, program, timeout=timeout, **options)
        if result.status != 0:
            raise CheckFailed(result)
    command = [find_program(program)] + options_to_arguments(options)
    done = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=timeout, check=False)
    messages = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    report = done.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
    if done.returncode != 0 or COMPLETED not in messages:
        raise RunError(folder, done.returncode, report, messages)
    periods = options.get("periods")
    frame = frames.read_tables(folder, periods=None if periods is None else int(periods), start=start,
                               period_length=period_length)
    frame.attrs["messages"] = messages
    return frame
