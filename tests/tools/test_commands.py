"""The three commands on the bundled example's tables: csv, plot, compare."""

import csv
import io
import os
import shutil
import struct
import subprocess
import sys

import pytest

from conftest import write_budget, write_run
from keldoran_tables import budget_plot, cli, figure, heatmap, plot, styles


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


def assert_drawn(target, panels):
    import matplotlib.image
    assert png_size(target) == (figure.WIDTH_INCHES * figure.DPI, round((1.3 + plot.PANEL_INCHES * panels) * figure.DPI))
    pixels = matplotlib.image.imread(str(target))
    colours = {tuple(p) for p in pixels.reshape(-1, pixels.shape[-1])[::7].tolist()}
    assert len(colours) > 50, "the plot is (nearly) blank"


@pytest.mark.parametrize("reaches, wel, panels", [(None, b"4\r\n", 4), (None, b"2\r\n", 2), (50, b"3", 3)])
def test_plot_draws_the_tables_the_run_filled(example_run, tmp_path, capsys, reaches, wel, panels):
    lines = [] if reaches is None else ["--style", "lines"]  # many reaches: a heatmap unless told
    run = example_run if reaches is None else write_run(tmp_path / "large", reaches)
    (run / "TRANSF.WEL").write_bytes(wel)
    before = listing(run)
    target = tmp_path / "tables.png"
    status, _, err = run_cli(capsys, "plot", str(run), "-o", str(target), *lines)
    assert (status, err) == (0, "")
    assert_drawn(target, panels)
    assert listing(run) == before


@pytest.fixture
def drawn(monkeypatch):
    """What the plot command hands to the drawing: the rows and the title."""
    calls = []
    monkeypatch.setattr(plot, "draw", lambda frame, target, kind, title, **_: calls.append((frame, title)))
    monkeypatch.setattr(budget_plot, "draw", lambda frame, target, kind, title, **_: calls.append((frame, title)))
    monkeypatch.setattr(heatmap, "draw", lambda frame, target, kind, title, **_: calls.append((frame, title)))
    return calls


@pytest.mark.parametrize("options, tables, reaches, periods", [
    ([], ["FROM1.TXT", "FROM2.TXT", "TO.TXT"], [1, 2, 3, 4, 5, 6], (1, 450)),
    (["--reaches", "5-6,2", "--periods", "10-20"], ["FROM1.TXT", "FROM2.TXT", "TO.TXT"], [2, 5, 6], (10, 20)),
    (["--tables", "to,From1.txt", "--periods", "450"], ["FROM1.TXT", "TO.TXT"], [1, 2, 3, 4, 5, 6], (450, 450)),
    (["--tables", "FROM3"], [], [], None),  # not filled with three sets: nothing to draw
])
def test_plot_chooses_reaches_tables_and_periods(example_run, tmp_path, capsys, drawn, options, tables, reaches,
                                                 periods):
    (example_run / "TRANSF.WEL").write_bytes(b"3\r\n")
    status, _, _ = run_cli(capsys, "plot", str(example_run), "-o", str(tmp_path / "p.png"), *options)
    frame, title = drawn[0]
    assert status == 0 and title == f"KELDORAN tables of {example_run}"
    assert sorted(set(frame["table"])) == tables and sorted(set(frame["reach"])) == reaches
    if periods:
        assert (frame["period"].min(), frame["period"].max()) == periods


def test_budget_plot_of_named_reaches_with_dates(tmp_path, capsys):
    write_budget(tmp_path, 4)
    (tmp_path / "REACHES.TXT").write_text("1,Upper Creek\n3,Ford\n")
    target = tmp_path / "budget.png"
    status, _, err = run_cli(capsys, "plot", str(tmp_path), "--budget", "--reaches", "1-3", "--dates", "1990-01-01",
                             "1MS", "-o", str(target))
    assert (status, err) == (0, "")
    assert png_size(target) == (1400, round((1.4 + 3 * budget_plot.ROW_INCHES) * 100))


@pytest.mark.parametrize("make, options, message", [
    (lambda d: write_run(d, 3), ["-o", "t.jpg"], "give a .png or .svg name"),
    (lambda d: write_run(d, 51), ["--style", "lines", "-o", "t.png"], "51 reaches are too many to tell apart in "
                                                                      "one plot; choose at most 50 with --reaches"),
    (lambda d: write_budget(d, 13), ["--budget", "--style", "lines", "-o", "t.png"],
     "choose at most 12 of the 13 with --reaches"),
    (lambda d: write_run(d, 3), ["--budget", "-o", "t.png"], "BUDGET.CSV: no such file"),
    (lambda d: write_run(d, 3), ["--reaches", "9", "-o", "t.png"], "nothing to plot"),
    (lambda d: write_run(d, 3), ["--dates", "1990-01-01", "1XYZ", "-o", "t.png"], "dates from start="),
])
def test_plot_refuses_with_a_reason(tmp_path, capsys, make, options, message):
    run = tmp_path / "run"
    run.mkdir()
    make(run)
    options = [str(run / o) if o.startswith("t.") else o for o in options]
    status, _, err = run_cli(capsys, "plot", str(run), *options)
    assert status == 2 and message in err, err
    assert not (run / "t.png").exists() and not (run / "t.jpg").exists()


@pytest.mark.parametrize("option, value", [("--reaches", "5-1"), ("--reaches", "x"), ("--periods", "0-3"),
                                           ("--tables", "FROM4")])
def test_plot_options_refuse_bad_lists(example_run, capsys, option, value):
    with pytest.raises(SystemExit) as stopped:
        cli.main(["plot", str(example_run), option, value])
    assert stopped.value.code == 2 and option in capsys.readouterr().err


def test_fifty_reaches_get_fifty_styles_and_neighbours_differ_in_colour():
    chosen = styles.line_styles(50)
    assert len(set(map(repr, chosen))) == 50
    assert all(a[0] != b[0] for a, b in zip(chosen, chosen[1:]))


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
    assert err == (f"keldoran-tables: {cut / 'FROM2.TXT'}, line 201: the last record is cut short (it has no line "
                   f"end); the run that wrote it did not finish: run keldoran again\n")


def test_launcher_runs_as_a_command(example_run, launcher):
    done = subprocess.run([launcher, "compare", str(example_run), str(example_run)],
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    assert done.stdout.endswith("result: the tables match\n")


@pytest.mark.parametrize("reaches, options, style", [
    (12, [], "lines"), (13, [], "heatmap"), (13, ["--reaches", "1-13"], "lines"),
    (3, ["--style", "heatmap"], "heatmap"), (13, ["--budget"], "heatmap"), (13, ["--budget", "--reaches", "2"], "lines"),
])
def test_many_reaches_make_a_heatmap_unless_some_are_chosen(tmp_path, capsys, monkeypatch, reaches, options, style):
    run = write_run(tmp_path / "run", reaches)
    write_budget(run, reaches)
    drawn = []
    for module, name in ((plot, "lines"), (budget_plot, "lines"), (heatmap, "heatmap")):
        monkeypatch.setattr(module, "draw", lambda *_, name=name, **__: drawn.append(name))
    assert run_cli(capsys, "plot", str(run), "-o", str(tmp_path / "p.png"), *options)[0] == 0
    assert drawn == [style]


def test_heatmap_with_units_and_dates(tmp_path, capsys):
    run = write_run(tmp_path / "run", 37, periods=30)
    target = tmp_path / "heat.png"
    status, _, err = run_cli(capsys, "plot", str(run), "--dates", "2000-01-01", "1MS", "--units", "m3/d",
                             "-o", str(target))
    assert (status, err) == (0, "")
    width, height = png_size(target)
    assert width == figure.WIDTH_INCHES * figure.DPI and height == round((1.9 + 37 * heatmap.ROW_INCHES) * figure.DPI)
