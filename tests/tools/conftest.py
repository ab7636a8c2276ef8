"""Shared fixtures: the bundled example's tables, copied so that a test may
change them, and small synthetic runs of any reach count."""

import os
import pathlib
import shutil
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOLS = ROOT / "tools"
sys.path.insert(0, str(TOOLS))

from keldoran_tables import tables  # noqa: E402

EXAMPLE_TABLES = ROOT / "examples" / "expected"


def field(value):
    """A value in the table's 12-column field, e.g. 1.5 -> '  0.1500E+01'."""
    if value == 0:
        return "  0.0000E+00"
    mantissa, exponent = f"{abs(value):.3e}".split("e")
    digits = mantissa.replace(".", "")
    text = f"0.{digits}E{int(exponent) + 1:+03d}"
    return (("-" if value < 0 else "") + text).rjust(12)


def table_bytes(rows, line_end=b"\r\n"):
    """A table whose statements hold `rows` (a list of per-period value lists)."""
    lines = []
    for row in rows:
        fields = [field(v) for v in row]
        chunks = [fields[i:i + 20] for i in range(0, len(fields), 20)] or [[]]
        lines.extend("".join(chunk) for chunk in chunks)
    return b"".join(line.encode("ascii") + line_end for line in lines)


def write_run(directory, reaches, scale=1.0, periods=tables.PERIODS):
    """Four tables of `reaches` reaches, values that differ by table, period and reach."""
    directory.mkdir(parents=True, exist_ok=True)
    for number, name in enumerate(tables.TABLE_NAMES, start=1):
        rows = [[scale * number * (reach + 1) * (1 + (period % 37) / 10) for reach in range(reaches)]
                for period in range(periods)]
        (directory / name).write_bytes(table_bytes(rows))
    return directory


def write_budget(directory, reaches, tables=("FROM1.TXT", "TO.TXT"), periods=450, empty=()):
    """A BUDGET.CSV; the reaches in `empty` have no cell."""
    lines = ["table,set,period,reach,in,out,net,cells"]
    for number, table in enumerate(tables, start=1):
        for period in range(1, periods + 1):
            for reach in range(1, reaches + 1):
                gain, loss = reach * (1 + period % 17), -(period % 23) / 2
                reach_cells = reach
                if reach in empty:
                    gain, loss, reach_cells = 0, 0, 0
                lines.append(f"{table},{number},{period},{reach},{gain},{loss},{gain + loss},{reach_cells}")
    (directory / "BUDGET.CSV").write_text("\n".join(lines) + "\n")


@pytest.fixture
def example_run(tmp_path):
    run = tmp_path / "example"
    shutil.copytree(EXAMPLE_TABLES, run)
    os.remove(run / "stdout.txt")
    return run


@pytest.fixture
def launcher():
    return str(TOOLS / "keldoran-tables")


def write_model(folder, reaches, periods, cells=None, sets=2, seed=1):
    """The inputs of a model (TRANSF.RIV, TRANSF.WEL, RF.TXT): `cells` river
    cells spread over reaches 1 to `reaches`, `sets` RF sets of `periods`
    records whose values differ by seed, cell and period. A run needs
    --periods when `periods` is not 450, and --reaches above 20 reaches."""
    import random
    rng = random.Random(seed)
    cells = cells or 2 * reaches
    folder.mkdir(parents=True, exist_ok=True)
    cell_reaches = [1 + cell * reaches // cells for cell in range(cells)]
    with open(folder / "TRANSF.RIV", "w", newline="\r\n") as riv:
        riv.write(f"{cells:10d}        50         0\n")
        riv.writelines(f"    1{cell:5d}{cell % 40 + 1:5d}    6.65E+01{reach:5d}\n"
                       for cell, reach in enumerate(cell_reaches, start=1))
    (folder / "TRANSF.WEL").write_bytes(f"{sets:10d}        50\r\n".encode())
    with open(folder / "RF.TXT", "w", newline="\r\n") as rf:
        for number in range(1, sets + 1):
            for period in range(1, periods + 1):
                rf.write(f" FLUX_{number}{number:5d}{1:5d}{period:5d}\n")
                values = [rng.uniform(-5, 5) for _ in range(cells)]
                for start in range(0, cells, 10):
                    rf.write("".join(f"{v:15.7E}" for v in values[start:start + 10]) + "\n")
    return folder


@pytest.fixture(scope="session")
def program():
    """The build's keldoran (KELDORAN_PROGRAM, which CTest sets)."""
    path = os.environ.get("KELDORAN_PROGRAM")
    if not path:
        pytest.skip("KELDORAN_PROGRAM names no program (CTest sets it)")
    return path
