"""read_tables and read_budget: DataFrames against the tables' text, the
tables a run fills by its set count, reach names and dates."""

import pathlib
import warnings

import pandas
import pytest

from conftest import field, write_run
from keldoran_tables import frames, names, sets, tables


def test_values_are_the_fields_of_the_tables(example_run):
    frame = frames.read_tables(example_run, all_tables=True)
    assert list(frame.columns) == ["table", "set", "period", "reach", "value"]
    assert len(frame) == 4 * 450 * 6
    run = tables.read_run(str(example_run))
    for table in run.tables:
        rows = frame[frame["table"] == table.name]
        texts = [text for row in table.values for text in row]
        assert rows["value"].tolist() == [float(text) for text in texts]
    last = frame.iloc[-1]
    assert (last["table"], last["period"], last["reach"]) == ("TO.TXT", 450, 6)


@pytest.mark.parametrize("wel, filled", [
    (b"2\r\n", [("FROM1.TXT", 1), ("TO.TXT", 2)]),
    (b"-1", [("FROM1.TXT", 1), ("TO.TXT", 2)]),
    (b"\r\n", [("FROM1.TXT", 1), ("TO.TXT", 2)]),             # blank: 0
    (b"         3   ignored", [("FROM1.TXT", 1), ("FROM2.TXT", 2), ("TO.TXT", 3)]),
    (b"1 2\n", [("FROM1.TXT", 1), ("FROM2.TXT", 2), ("FROM3.TXT", 3), ("TO.TXT", 4)]),  # 12
    (b"4,9", [("FROM1.TXT", 1), ("FROM2.TXT", 2), ("FROM3.TXT", 3), ("TO.TXT", 4)]),
    (b"2.0", [("FROM1.TXT", 1), ("FROM2.TXT", 2), ("FROM3.TXT", 3), ("TO.TXT", None)]),  # a run stops
    (None, [("FROM1.TXT", 1), ("FROM2.TXT", 2), ("FROM3.TXT", 3), ("TO.TXT", None)]),
])
def test_tables_filled_by_the_set_count(example_run, wel, filled):
    if wel is not None:
        (example_run / "TRANSF.WEL").write_bytes(wel)
    frame = frames.read_tables(example_run)
    pairs = frame[["table", "set"]].drop_duplicates()
    assert [(t, None if pandas.isna(s) else s) for t, s in zip(pairs["table"], pairs["set"])] == filled
    assert [(t.name, t.set) for t in sets.folder_tables(example_run)] == filled


def test_periods_of_another_count(tmp_path):
    run = write_run(tmp_path / "run", 3, periods=12)
    for frame in (frames.read_tables(run), frames.read_tables(run, periods=12, reaches=3)):
        assert frame["period"].max() == 12 and len(frame) == 4 * 12 * 3
    with pytest.raises(tables.TableError, match="line 12: the table ends after period 12; 450 periods were asked"):
        frames.read_tables(run, periods=450)


NAMES = "reach,name\n# upper river\n1,Upper Creek\n2 , \"Mill Race, north\" \n\n3,Ford\n"


@pytest.mark.parametrize("text, expected, problems", [
    (NAMES, {1: "Upper Creek", 2: "Mill Race, north", 3: "Ford"}, []),
    ("1,A\n1,B\n", {1: "A"}, ["line 2: reach 1 is named again ('B'); the first name, 'A', is kept"]),
    ("1;A\nx,B\n0,C\n4,\n2.5,D\n5,E\n", {5: "E"},
     [f"line {n}: not a 'reach,name' line" for n in range(1, 6)]),
    ("3,Ford\nreach,name\n", {3: "Ford"}, ["line 2: not a 'reach,name' line"]),  # a header only first
])
def test_reach_names(text, expected, problems):
    found, reported = names.parse_names(text, "REACHES.TXT")
    assert found == expected
    assert [message.split(", ", 1)[1][:len(p)] for (_, message), p in zip(reported, problems)] == problems
    assert len(reported) == len(problems)


def shared_names_cases():
    """The cases of tests/support/reach_names_cases.txt, which the check's tests read too."""
    path = pathlib.Path(__file__).resolve().parents[1] / "support" / "reach_names_cases.txt"
    cases, case = [], None
    for line in path.read_text("ascii").splitlines():
        key, _, value = line.partition(": ")
        if key == "case":
            case = {"title": value, "names": {}, "skip": [], "again": []}
        elif key == "text":
            case["text"] = value.encode("ascii").decode("unicode_escape").encode("latin-1")
        elif key == "name":
            reach, _, name = value.partition(" ")
            case["names"][int(reach)] = name.encode("ascii").decode("unicode_escape").encode("latin-1")
        elif key in ("skip", "again"):
            case[key].append(int(value))
        elif key == "end":
            cases.append(case)
    return cases


@pytest.mark.parametrize("case", shared_names_cases(), ids=lambda case: case["title"])
def test_reach_names_as_the_check_reads_them(case):
    found, reported = names.parse_names(case["text"].decode("utf-8-sig"), "REACHES.TXT")
    assert {reach: name.encode("utf-8") for reach, name in found.items()} == case["names"]
    assert [n for n, message in reported if "named again" not in message] == case["skip"]
    assert [n for n, message in reported if "named again" in message] == case["again"]


def test_names_and_dates_in_the_frames(example_run):
    (example_run / "REACHES.TXT").write_bytes(NAMES.encode("utf-8-sig").replace(b"\n", b"\r\n"))
    (example_run / "TRANSF.WEL").write_bytes(b"4\r\n")
    frame = frames.read_tables(example_run, start="1990-01-01", period_length="1MS")
    assert list(frame.columns) == ["table", "set", "period", "date", "reach", "name", "value"]
    first = frame.drop_duplicates("reach").set_index("reach")["name"]
    assert first.tolist()[:3] == ["Upper Creek", "Mill Race, north", "Ford"] and first.iloc[3:].isna().all()
    assert frame["date"].iloc[0] == pandas.Timestamp("1990-01-01")
    assert set(frame[frame["period"] == 450]["date"]) == {pandas.Timestamp("2027-06-01")}
    days = frames.read_tables(example_run, start="2000-01-01", period_length="30D")
    assert days[days["period"] == 2]["date"].iloc[0] == pandas.Timestamp("2000-01-31")
    with pytest.raises(ValueError, match="give both start= and period_length="):
        frames.read_tables(example_run, start="1990-01-01")


def test_unusable_name_lines_warn(example_run):
    (example_run / "REACHES.TXT").write_text("1,A\nfive,B\n")
    with pytest.warns(names.ReachNamesWarning, match=r"REACHES\.TXT, line 2: not a 'reach,name' line"):
        frame = frames.read_tables(example_run)
    assert frame[frame["reach"] == 1]["name"].unique().tolist() == ["A"]


BUDGET = ("table,set,period,reach,in,out,net,cells\n"
          "FROM1.TXT,1,1,1,0.1,-0.2,-0.1,2\n"
          "FROM1.TXT,1,1,2,16777216,0,16777216,1\n"
          "TO.TXT,3,1,1,inf,-1e-45,inf,3\n")


def test_budget_reads_every_value_exactly(tmp_path):
    (tmp_path / "BUDGET.CSV").write_bytes(BUDGET.replace("\n", "\r\n").encode())
    (tmp_path / "REACHES.TXT").write_text("2,Ford\n")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        frame = frames.read_budget(tmp_path, start="2001-01-01", period_length="7D")
    assert list(frame.columns) == ["table", "set", "period", "date", "reach", "name",
                                   "in", "out", "net", "cells", "cum_in", "cum_out", "cum_net"]
    assert frame["in"].tolist()[:2] == [0.1, 16777216.0] and frame["in"].iloc[2] == float("inf")
    assert frame["out"].astype("float32").iloc[2] == pandas.Series([-1e-45], dtype="float32").iloc[0]
    assert frame["cells"].tolist() == [2, 1, 3] and frame["name"].tolist()[1] == "Ford"


def test_budget_with_a_set_not_known(tmp_path):
    (tmp_path / "BUDGET.CSV").write_text("table,set,period,reach,in,out,net,cells\n"
                                         "FROM1.TXT,1,1,1,1,0,1,1\nTO.TXT,,1,1,2,0,2,1\nTO.TXT,nan,2,1,3,0,3,1\n")
    frame = frames.read_budget(tmp_path)
    assert frame["set"].dtype == "Int64" and frame["reach"].dtype == "Int64"
    assert frame["set"].isna().tolist() == [False, True, True] and frame["in"].tolist() == [1, 2, 3]


@pytest.mark.parametrize("text, message", [
    (None, "no such file; a run with --budget writes it"),
    ("table,set,period,reach,value\nFROM1.TXT,1,1,1,2\n", "the columns are table,set,period,reach,value"),
    ("table,set,period,reach,in,out,net,cells\nFROM1.TXT,1,x,1,0,0,0,1\n", "not a budget table"),
    ("table,set,period,reach,in,out,net,cells\nFROM1.TXT,1.5,1,1,0,0,0,1\n", "not a budget table"),
])
def test_budget_refused(tmp_path, text, message):
    if text is not None:
        (tmp_path / "BUDGET.CSV").write_text(text)
    with pytest.raises(tables.TableError, match=message):
        frames.read_budget(tmp_path)

