"""run(): the program in a model's folder, its tables, and the exception that
carries the report and exit status of a run that stops. The program is the
build's (KELDORAN_PROGRAM, which CTest sets)."""

import os
import re
import shutil
import subprocess

import pytest

from conftest import TOOLS
from keldoran_tables import names, runner
from keldoran_tables import run, RunError

EXAMPLE = TOOLS.parent / "examples"


@pytest.fixture
def model(tmp_path):
    for name in ("TRANSF.RIV", "RF.TXT", "TRANSF.WEL"):
        shutil.copy(EXAMPLE / name, tmp_path / name)
    return tmp_path


def test_run_returns_the_tables_of_the_bundled_example(model, program):
    frame = run(model, program=program, start="2000-01-01", period_length="1MS")
    for name in ("FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"):
        assert (model / name).read_bytes() == (EXAMPLE / "expected" / name).read_bytes()
    assert frame.attrs["messages"] == " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\n"
    assert sorted(set(zip(frame["table"], frame["set"]))) == [
        ("FROM1.TXT", 1), ("FROM2.TXT", 2), ("FROM3.TXT", 3), ("TO.TXT", 4)]
    assert frame.iloc[0][["period", "reach", "value"]].tolist() == [1, 1, -5.488]
    assert str(frame["date"].max().date()) == "2037-06-01"


def test_a_relative_program_is_taken_from_the_current_directory(model, program, monkeypatch):
    monkeypatch.chdir(os.path.dirname(os.path.abspath(program)))
    assert len(run(model, program=os.path.join(".", os.path.basename(program)))) == 4 * 450 * 6


def test_run_finds_the_program_on_path(model, program, monkeypatch):
    monkeypatch.setenv("PATH", os.path.dirname(os.path.abspath(program)) + os.pathsep + os.environ["PATH"])
    if os.path.basename(program) != "keldoran":
        pytest.skip("the build's program is not named keldoran")
    assert len(run(model)) == 4 * 450 * 6


def cells_cut_short(folder):
    (folder / "TRANSF.RIV").write_bytes(b"3 1 0\r\n1 1 1 1.0 1\r\n")


def no_rf(folder):
    os.remove(folder / "RF.TXT")


@pytest.mark.parametrize("damage, status, said", [
    (no_rf, 29, "RF.TXT"),                                           # a report on standard error
    (cells_cut_short, 1, "ERROR - END OF FILE BEFORE ALL RIVER CELLS READ"),  # messages, no tables
])
def test_a_run_that_stops_raises_with_its_report_and_status(model, program, damage, status, said):
    damage(model)
    (model / "TO.TXT").write_bytes(b"an old table\r\n")
    with pytest.raises(RunError) as stopped:
        run(model, program=program)
    error = stopped.value
    assert error.status == status and said in str(error)
    assert said in (error.report if status != 1 else error.messages)
    assert (model / "TO.TXT").read_bytes() == b"an old table\r\n"


def test_an_option_the_program_refuses_raises(model, program):
    with pytest.raises(RunError) as stopped:
        run(model, program=program, no_such_option=True)
    assert stopped.value.status == 2 and "--no-such-option" in stopped.value.report


def test_options_become_the_command_line():
    assert runner.options_to_arguments({"budget": True, "periods": 360, "cells": None, "check": False}) == [
        "--budget", "--periods", "360"]


def test_a_missing_program_is_named(model, monkeypatch):
    monkeypatch.setenv("PATH", str(model))
    with pytest.raises(FileNotFoundError, match="keldoran is not on PATH"):
        run(model)


def test_run_with_the_budget_gives_nets_that_round_to_the_tables(model, program):
    from keldoran_tables import read_budget
    tables = run(model, program=program, budget=True)
    budget = read_budget(model)
    merged = tables.merge(budget, on=["table", "set", "period", "reach"], validate="one_to_one")
    assert len(merged) == len(tables) == len(budget) == 4 * 450 * 6
    rounded = [float(f"{net:.3e}") for net in merged["net"].astype("float32").astype(float)]
    assert rounded == merged["value"].tolist()
    assert (merged["in"] >= 0).all() and (merged["out"] <= 0).all()
    assert set(merged.groupby("reach")["cells"].first()) == {5, 4, 2}


def check_report_lines(report, file_name):
    """The line numbers of every place the report gives in `file_name`."""
    places, in_file = set(), False
    for line in report.splitlines():
        head = re.match(r"(note|warning|stop) +([^,]+), line (\d+)", line)
        if head:
            in_file = head.group(2) == file_name
            if in_file:
                places.add(int(head.group(3)))
        elif in_file and re.match(r" +line \d+, column", line):
            places.add(int(line.split()[1].rstrip(",")))
    return places


def test_the_check_and_the_table_tool_agree_on_reach_names(model, program):
    # A spreadsheet's export: a byte-order mark, CR LF, a header, quotes.
    text = ("Reach,Name\n# the example's reaches\n1,Upper Creek\n2 , \"Mill Race, north\" \n1,Again\n"
            "1;A\nx,B\n0,C\n4,\n2.5,D\n9,Nowhere\n\n3,\"Ford \"\"old\"\"\"\n")
    (model / "REACHES.TXT").write_bytes(text.encode("utf-8-sig").replace(b"\n", b"\r\n"))
    found, problems = names.parse_names(text, "REACHES.TXT")
    checked = subprocess.run([program, "--check", "--all-positions"], cwd=model, capture_output=True, text=True)
    assert checked.returncode == 1, checked.stdout
    no_cells = [line for line, row in enumerate(text.splitlines(), start=1) if row.startswith("9,")]
    assert check_report_lines(checked.stdout, "REACHES.TXT") == {line for line, _ in problems} | set(no_cells)
    assert "cells per reach: 1 Upper Creek: 5, 2 Mill Race, north: 4, 3 Ford \"old\": 4," in checked.stdout
    assert found[3] == 'Ford "old"'
    # A run never reads the file.
    ran = subprocess.run([program], cwd=model, capture_output=True, text=True)
    assert ran.returncode == 0 and ran.stdout == " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\n"
