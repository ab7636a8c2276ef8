#!/usr/bin/env python3
"""`keldoran --check --format json` against the text report, on each seeded
mistake of mistakes.py in each layout and on the clean models.

    json_report.py PROGRAM [--seed S]

For every model: the document parses; its status is the exit status and the
text report's; it lists the same findings in the same order (severity, file,
line, column, the message's lines, the advice and its grade as the text shows
them); every finding has a kind of lower-case words joined by '-', and as
many positions as its count. Exit status 1 on the first model that differs.
"""

import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mistakes  # noqa: E402

KIND = re.compile(r"^[a-z0-9]+(-[a-z0-9]+)*$")
HEAD = re.compile(r"^(note|warning|stop) +(\S+?)(?:, line (\d+), column (\d+))?:(?: \"(.*)\")?$")


def text_findings(report):
    """Each finding of a full text report: head, message lines, advice line."""
    blocks = report.split("\n\n")
    found = []
    for block in blocks:
        lines = block.split("\n")
        m = HEAD.match(lines[0])
        if not m:
            continue
        body = [line[9:] for line in lines[1:]]
        advice = next((line for line in body if line.startswith("advice")), None)
        found.append((m.group(1), m.group(2), int(m.group(3) or 0), int(m.group(4) or 0), body, advice))
    return found


def compare(program, directory):
    text = subprocess.run([program, "--check", "--all-positions"], cwd=directory, capture_output=True, timeout=120)
    done = subprocess.run([program, "--check", "--format", "json"], cwd=directory, capture_output=True, timeout=120)
    problems = []
    try:
        doc = json.loads(done.stdout.decode("utf-8"))
    except ValueError as error:
        return [f"the document does not parse: {error}"]
    if done.returncode != text.returncode or doc["status"] != done.returncode:
        problems.append(f"status: text {text.returncode}, json exit {done.returncode}, json status {doc['status']}")
    report = text.stdout.decode("latin-1").replace("\r\n", "\n")
    found = text_findings(report)
    if len(found) != len(doc["findings"]):
        problems.append(f"{len(found)} findings in the text, {len(doc['findings'])} in the document")
    for (weight, file, line, column, body, advice), f in zip(found, doc["findings"]):
        where = f"{f['kind']} at {f['file']}:{f['line']}"
        if not KIND.match(f["kind"]):
            problems.append(f"{where}: kind {f['kind']!r} is not lower-case words joined by '-'")
        if (weight, file, line, column) != (f["severity"], f["file"], f["line"], f["column"]):
            problems.append(f"{where}: text says {weight} {file}:{line}:{column}")
        for message_line in f["message"].split("\n"):
            if message_line not in body:
                problems.append(f"{where}: message line not in the text: {message_line!r}")
        if f["advice"] is not None and advice != f"advice ({f['advice_safety']}): {f['advice']}":
            problems.append(f"{where}: advice differs: {advice!r}")
        if f["advice_safety"] not in ("safe", "maybe", "needs-input", None):
            problems.append(f"{where}: advice_safety {f['advice_safety']!r}")
        if f["count"] != len(f["positions"]) or f["positions"][0] != {"line": f["line"], "column": f["column"], "text": f["text"]}:
            problems.append(f"{where}: count {f['count']}, {len(f['positions'])} positions, the first {f['positions'][0]}")
    counts = {"stops": 0, "warnings": 0, "notes": 0}
    for f in doc["findings"]:
        counts[{"stop": "stops", "warning": "warnings", "note": "notes"}[f["severity"]]] += 1
    if counts != doc["counts"]:
        problems.append(f"counts {doc['counts']}, findings {counts}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="keldoran-json-")
    checked = 0
    try:
        for layout in ("export", "csv", "column"):
            model = mistakes.Model(rng, 60, 25, 2, layout, small=False)
            rf_lines, model._records = model.rf_lines()
            clean = {"TRANSF.RIV": model.riv_lines(), "RF.TXT": rf_lines, "TRANSF.WEL": model.wel_lines()}
            for name, mistake in [("clean", None), *mistakes.MISTAKES.items()]:
                files = {n: list(lines) for n, lines in clean.items()}
                if mistake is not None and mistake(rng, model, files) is None:
                    continue
                directory = os.path.join(work, f"{layout}-{checked}")
                os.makedirs(directory)
                mistakes.write_files(directory, files)
                problems = compare(program, directory)
                checked += 1
                if problems:
                    print(f"{layout} {name}: " + "\n  ".join(problems))
                    return 1
    finally:
        shutil.rmtree(work)
    print(f"{checked} models: the JSON report agrees with the text report")
    return 0


if __name__ == "__main__":
    sys.exit(main())
