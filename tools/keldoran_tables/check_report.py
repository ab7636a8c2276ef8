"""check(folder, **options): `keldoran --check --format json` in a model's
folder, as a CheckResult: the status, the findings as a DataFrame, the shape
the check found and the options it suggests."""

import json
import os
import subprocess
from dataclasses import dataclass, field

from keldoran_tables import runner

# The check's exit statuses.
CLEAN, WARNINGS, STOPS, FAILED = 0, 1, 2, 3
VERDICTS = {CLEAN: "clean", WARNINGS: "warnings only", STOPS: "a run would stop", FAILED: "the check failed"}
FINDING_COLUMNS = ("severity", "kind", "file", "line", "column", "text", "message", "advice", "count",
                   "advice_safety")
# Only the shape options mean something to the check; the others are a run's.
CHECK_OPTIONS = ("periods", "cells", "reaches")


@dataclass
class CheckResult:
    folder: str
    status: int
    findings: object  # a DataFrame, one row per finding, FINDING_COLUMNS
    shape: dict
    suggested_options: list
    options_given: list = field(default_factory=list)
    counts: dict = field(default_factory=dict)
    document: dict = field(default_factory=dict, repr=False)  # the JSON as the program wrote it

    @property
    def clean(self):
        return self.status == CLEAN

    def __str__(self):
        counts = self.counts
        lines = [f"keldoran --check in {self.folder}: status {self.status} "
                 f"({VERDICTS.get(self.status, 'unknown')}): {counts.get('stops', 0)} stops, "
                 f"{counts.get('warnings', 0)} warnings, {counts.get('notes', 0)} notes"]
        for finding in self.findings.itertuples(index=False):
            place = finding.file + (f", line {finding.line}" if finding.line else "") + \
                (f", column {finding.column}" if finding.column else "")
            more = f" ({finding.count} places)" if finding.count > 1 else ""
            lines.append(f"{finding.severity:<8} {place}{more}: {finding.kind}")
            lines += ["         " + text for text in str(finding.message).split("\n")]
            if isinstance(finding.advice, str):
                lines.append(f"         advice ({finding.advice_safety}): {finding.advice}")
        if self.suggested_options:
            lines.append("run with: keldoran " + " ".join(self.suggested_options))
        return "\n".join(lines)


class CheckFailed(runner.RunError):
    """run(..., check=True) on inputs the check does not pass: .result holds
    the CheckResult, .findings its findings."""

    def __init__(self, result):
        self.result, self.findings = result, result.findings
        super().__init__(result.folder, result.status, str(result), "")
        self.args = (f"the check of {result.folder} did not pass (status {result.status}):\n{result}",)


def findings_frame(document):
    import pandas
    rows = [{name: finding.get(name) for name in FINDING_COLUMNS} for finding in document.get("findings", [])]
    frame = pandas.DataFrame(rows, columns=list(FINDING_COLUMNS))
    return frame.astype({"line": "int64", "column": "int64", "count": "int64"})


def from_document(folder, document):
    """The CheckResult of a check's JSON document."""
    if document.get("report") != "check" or document.get("format") != 1:
        raise ValueError(f"not a check report of format 1: report={document.get('report')!r}, "
                         f"format={document.get('format')!r}")
    return CheckResult(folder, int(document["status"]), findings_frame(document), document.get("shape") or {},
                       list(document.get("suggested_options") or []), list(document.get("options_given") or []),
                       dict(document.get("counts") or {}), document)


def check(folder, program=None, *, timeout=None, **options):
    """Checks the inputs in `folder` as a run with `options` would read them
    (periods=365, reaches=37, ...; a run's other options are left out)."""
    folder = os.fspath(folder)
    given = {name: value for name, value in options.items() if name in CHECK_OPTIONS}
    command = [runner.find_program(program), "--check", "--format", "json"] + runner.options_to_arguments(given)
    done = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout,
                          check=False)
    output = done.stdout.decode("utf-8", "replace")
    try:
        document = json.loads(output)
    except ValueError:
        report = done.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
        raise runner.RunError(folder, done.returncode, report or "the check wrote no JSON report", output) from None
    return from_document(folder, document)
