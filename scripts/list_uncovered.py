"""Lists the lines an lcov trace (standard input) shows unreached, a run of
neighbouring lines as one row, each with the reason scripts/uncovered.txt
gives for it, or "no reason given".

    list_uncovered.py ROOT REASONS
"""

import re
import sys


def read_reasons(path):
    """(file, text, reason) rows: a line of FILE whose text holds TEXT is
    unreached for REASON."""
    reasons = []
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            if not line.strip() or line.startswith("#"):
                continue
            file, text, reason = (part.strip() for part in line.split("|", 2))
            reasons.append((file, text, reason))
    return reasons


def source_name(path):
    """src/PART/FILE for a source or a header seen through a build's include root."""
    match = re.search(r"include/([a-z]+)/\1/(.*)$", path)
    if match:
        return f"src/{match.group(1)}/{match.group(2)}"
    return path[path.index("src/"):] if "src/" in path else path


def unreached_lines(trace):
    """{file: set of unreached line numbers} from an lcov trace; a line any
    object reaches counts as reached."""
    counts = {}
    file = None
    for line in trace:
        if line.startswith("SF:"):
            file = source_name(line[3:].strip())
            counts.setdefault(file, {})
        elif line.startswith("DA:") and file is not None:
            number, count = line[3:].split(",")[:2]
            lines = counts[file]
            lines[int(number)] = lines.get(int(number), 0) + int(count)
    return {file: {n for n, c in lines.items() if c == 0} for file, lines in counts.items()}


def runs(numbers):
    """Neighbouring numbers as (first, last) runs."""
    ordered = sorted(numbers)
    start = previous = None
    for n in ordered:
        if start is None:
            start = previous = n
        elif n == previous + 1:
            previous = n
        else:
            yield start, previous
            start = previous = n
    if start is not None:
        yield start, previous


def main():
    root, reasons_path = sys.argv[1], sys.argv[2]
    reasons = read_reasons(reasons_path)
    unexplained = 0
    for file, lines in sorted(unreached_lines(sys.stdin).items()):
        if not lines:
            continue
        with open(f"{root}/{file}", encoding="utf-8") as source:
            text = source.read().split("\n")
        for first, last in runs(lines):
            held = " ".join(text[n - 1].strip() for n in range(first, last + 1))
            why = next((r for f, t, r in reasons if f == file and t in held), None)
            unexplained += why is None
            where = f"{file}:{first}" + (f"-{last}" if last > first else "")
            print(f"{where:44} {held[:60]:60}  {why or 'no reason given'}")
    print(f"{unexplained} unreached runs without a reason")


main()
