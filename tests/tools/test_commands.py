"""The three commands on the bundled example's tables: csv, plot, compare."""

import csv
import io
import os
import shutil
import struct
import subprocess
import sys

import pytest

from conftest import write_run
from keldoran_tables import cli, plot


def listing(directory):
    return sorted((name, os.path.getmtime(directory / name)) for name in os.listdir(directory))


def run_cli(capsys, *argv):
    status = cli.main(list(argv))
    out, err = capsys.readouterr()
    return status, out, err


def test_csv_long_holds_every_field_as_written(example_run, capsys):
    before = listing(example_run)
    status, out, _ = run_cli(capsys, "csv", str(example_run))
    rows = list(csv.reader(io.StringIO(out)))
    assert status == 0
    assert rows[0] == ["table", "period", "reach", "value"]
    assert len(rows) == 1 + 4 * 450 * 6
    assert rows[1] == ["FROM1.TXT", "1", "1", "-0.5488E+01"]
    assert rows[-1][:3] == ["TO.TXT", "450", "6"]
    assert listing(example_run) == before


def test_csv_wide_to_a_file(example_run, tmp_path, capsys):
    target = tmp_path / "wide.csv"
    status, out, _ = run_cli(capsys, "csv", str(example_run), "--wide", "-o", str(target))
    rows = list(csv.reader(io.StringIO(target.read_text())))
    assert (status, out) == (0, "")
    assert rows[0] == ["table", "period"] + [f"reach_{r}" for r in range(1, 7)]
    assert len(rows) == 1 + 4 * 450 and {len(row) for row in rows} == {8}
    assert rows[451][:4] == ["FROM2.TXT", "1", "-0.1871E+02", "-0.1285E+02"]


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24])


@pytest.mark.parametrize("reaches", [None, 50])  # None: the bundled example
def test_plot_makes_a_png_of_the_set_size_with_content(example_run, tmp_path, capsys, reaches):
    import matplotlib.image
    run = example_run if reaches is None else write_run(tmp_path / "large", reaches)
    before = listing(run)
    target = tmp_path / "tables.png"
    status, _, err = run_cli(capsys, "plot", str(run), "-o", str(target))
    assert (status, err) == (0, "")
    assert png_size(target) == (plot.WIDTH_INCHES * plot.DPI, plot.HEIGHT_INCHES * plot.DPI)
    pixels = matplotlib.image.imread(str(target))
    colours = {tuple(p) for p in pixels.reshape(-1, pixels.shape[-1])[::7].tolist()}
    assert len(colours) > 50, "the plot is (nearly) blank"
    assert listing(run) == before


def test_plot_refuses_an_unknown_file_type(example_run, tmp_path, capsys):
    status, _, err = run_cli(capsys, "plot", str(example_run), "-o", str(tmp_path / "tables.jpg"))
    assert status == 2 and "give a .png or .svg name" in err
    assert not (tmp_path / "tables.jpg").exists()


def test_compare_identical_runs(example_run, tmp_path, capsys):
    copy = tmp_path / "copy"
    shutil.copytree(example_run, copy)
    status, out, _ = run_cli(capsys, "compare", str(example_run), str(copy))
    assert status == 0
    for name in ("FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"):
        assert f"{name}: identical (450 periods x 6 reaches)\n" in out
    assert out.endswith("result: the tables match\n")


def change_field(path, line, reach, new_text):
    lines = path.read_bytes().split(b"\r\n")
    start = 12 * (reach - 1)
    old_text = lines[line - 1][start:start + 12].decode().strip()
    lines[line - 1] = lines[line - 1][:start] + new_text.rjust(12).encode() + lines[line - 1][start + 12:]
    path.write_bytes(b"\r\n".join(lines))
    return old_text


def test_compare_finds_one_changed_field(example_run, tmp_path, capsys):
    changed = tmp_path / "changed"
    shutil.copytree(example_run, changed)
    old = change_field(changed / "TO.TXT", 317, 4, "0.9999E+03")
    status, out, _ = run_cli(capsys, "compare", str(example_run), str(changed))
    assert status == 1
    assert "TO.TXT: 1 of 2700 fields differ\n" in out
    assert "FROM3.TXT: identical" in out
    row = [line.split() for line in out.splitlines() if line.startswith("TO.TXT ")]
    assert row == [["TO.TXT", "317", "4", old, "0.9999E+03", row[0][5]]]
    assert out.endswith("result: the tables differ\n")


@pytest.mark.parametrize("tolerance, status", [(None, 1), ("0.5", 1), ("1", 0)])
def test_compare_tolerance_in_units_of_the_fourth_digit(example_run, tmp_path, capsys, tolerance, status):
    changed = tmp_path / "changed"
    shutil.copytree(example_run, changed)
    old = change_field(changed / "FROM1.TXT", 2, 1, "-0.2483E+02")  # unchanged text, a control
    assert old == "-0.2483E+02"
    change_field(changed / "FROM1.TXT", 2, 1, "-0.2484E+02")  # one unit of the fourth digit
    options = [] if tolerance is None else ["--tolerance", tolerance]
    assert run_cli(capsys, "compare", str(example_run), str(changed), *options)[0] == status


def test_compare_refuses_a_truncated_table_with_its_line(example_run, tmp_path, capsys):
    cut = tmp_path / "cut"
    shutil.copytree(example_run, cut)
    data = (cut / "FROM2.TXT").read_bytes()
    (cut / "FROM2.TXT").write_bytes(data[:74 * 200 + 30])
    status, out, err = run_cli(capsys, "compare", str(example_run), str(cut))
    assert (status, out) == (2, "")
    assert err == f"keldoran-tables: {cut / 'FROM2.TXT'}, line 201: the last record is cut short (it has no line end)\n"


def test_launcher_runs_as_a_command(example_run, launcher):
    done = subprocess.run([launcher, "compare", str(example_run), str(example_run)],
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    assert done.stdout.endswith("result: the tables match\n")
