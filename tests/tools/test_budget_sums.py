"""Cumulative volumes and reach groups in read_budget, and from the csv
command: each against rate x length summed, and against the members' sum."""

import io
import pathlib
import re
import warnings

import numpy
import pandas
import pytest

from conftest import write_budget
from keldoran_tables import cli, frames, groups, names
from keldoran_tables import tables as tables_module


def expected_volumes(budget, lengths):
    """rate x length summed period by period, per table and reach, plainly."""
    found = {}
    for (table, reach), rows in budget.groupby(["table", "reach"]):
        total = 0.0
        for period, net in zip(rows["period"], rows["net"]):
            total += net * lengths[period - 1]
            found[(table, reach, period)] = total
    return found


@pytest.mark.parametrize("period_length, start, lengths", [
    (30, None, [30.0] * 12),
    (2.5, None, [2.5] * 12),
    ([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], None, list(range(1, 13))),
    ("7D", None, [7.0] * 12),
    ("1MS", "2001-01-01", [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]),
    (pandas.offsets.Day(2), None, [2.0] * 12),
])
def test_cumulative_volumes_are_rate_times_length_summed(tmp_path, period_length, start, lengths):
    write_budget(tmp_path, 3, periods=12)
    budget = frames.read_budget(tmp_path, period_length=period_length, start=start)
    wanted = expected_volumes(budget, lengths)
    got = {(t, r, p): v for t, r, p, v in zip(budget["table"], budget["reach"], budget["period"], budget["cum_net"])}
    assert got == pytest.approx(wanted, rel=1e-15)
    assert (budget[["cum_in", "cum_out", "cum_net"]].dtypes == "float64").all()
    last = budget[budget["period"] == 12]
    assert numpy.allclose(last["cum_in"] + last["cum_out"], last["cum_net"])
    assert ("date" in budget.columns) == (start is not None)


@pytest.mark.parametrize("period_length, start, message", [
    ([1, 2], None, "holds 2 lengths; the budget has 12 periods"),
    ("1MS", None, "calendar frequency whose periods differ in length: give start="),
    ("fortnight", None, "is not a number, a sequence of numbers or a pandas frequency"),
])
def test_period_lengths_refused(tmp_path, period_length, start, message):
    write_budget(tmp_path, 3, periods=12)
    with pytest.raises(ValueError, match=message):
        frames.read_budget(tmp_path, period_length=period_length, start=start)


NAMES = "1,Upper Creek\n2,Fern Gully\n5,Mill Race, north\n"


@pytest.mark.parametrize("text, found, problems", [
    ("# group,reaches\ngroup,reaches\nupper,1-3 5\nlower , 4,6\n", {"upper": [1, 2, 3, 5], "lower": [4, 6]}, []),
    ('named,"upper creek" Fern Gully\n', {"named": [1]}, ["'Fern' is not a reach number", "'Gully' is not"]),
    ('named,"Mill Race, north" 2\nquoted,"Fern Gully"\n', {"named": [5, 2], "quoted": [2]}, []),
    ("twice,1-3 2\n", {"twice": [1, 2, 3]}, ["group 'twice' names reach 2 twice; it is counted once"]),
    ("a,1\na,2\n", {"a": [1]}, ["line 2: group 'a' is named again; its first line is kept"]),
    ("upper\n,3\nx,\n", {}, ["line 1: not a 'group,reaches' line", "line 2: not a", "line 3: not a"]),
    ("b,5-3 0 x\n", {"b": []}, ["'5-3' is not", "'0' is not", "'x' is not"]),
])
def test_groups_file(text, found, problems):
    names = {1: "Upper Creek", 2: "Fern Gully", 5: "Mill Race, north"}
    groups_found, reported = groups.parse_groups(text, "GROUPS.TXT", names)
    assert groups_found == found
    assert len(reported) == len(problems)
    for message, part in zip(reported, problems):
        assert part in message



def _escaped(text):
    return text.encode("ascii").decode("unicode_escape").encode("latin-1").decode("utf-8")


def shared_groups_cases():
    """The cases of tests/support/reach_groups_cases.txt, which the check's tests read too."""
    path = pathlib.Path(__file__).resolve().parents[1] / "support" / "reach_groups_cases.txt"
    cases, case = [], None
    for line in path.read_text("ascii").splitlines():
        key, _, value = line.partition(": ")
        if key == "case":
            case = {"title": value, "names": "", "groups": {}, "skip": [], "again": [], "unknown": [], "twice": []}
        elif key in ("text", "names"):
            case[key] = _escaped(value)
        elif key == "group":
            reaches, _, name = value.partition(" ")
            case["groups"][_escaped(name)] = [] if reaches == "-" else [int(r) for r in reaches.split(",")]
        elif key in ("skip", "again", "unknown", "twice"):
            case[key].append(int(value))
        elif key == "end":
            cases.append(case)
    return cases


_PROBLEMS = {"skip": "not a 'group,reaches' line", "again": "is named again", "unknown": "is not a reach number",
             "twice": "twice; it is counted once"}


@pytest.mark.parametrize("case", shared_groups_cases(), ids=lambda case: case["title"])
def test_groups_as_the_check_reads_them(case):
    known, _ = names.parse_names(case["names"])
    found, reported = groups.parse_groups(case["text"].lstrip("\ufeff"), "GROUPS.TXT", known)
    assert found == case["groups"]
    lines = [int(re.match(r"GROUPS\.TXT, line ([0-9]+):", message).group(1)) for message in reported]
    for key, words in _PROBLEMS.items():
        assert [n for n, message in zip(lines, reported) if words in message] == case[key], key
    assert len(reported) == sum(len(case[key]) for key in _PROBLEMS)



def test_a_vast_range_stays_small():
    found, problems = groups.parse_groups("all,1-99999999999999999999\n")
    assert len(found["all"]) == 100001 and found["all"][0] == 1 and problems == []

def test_a_groups_budget_is_the_sum_of_its_reaches(tmp_path):
    write_budget(tmp_path, 6, periods=24, empty=(6,))
    (tmp_path / "REACHES.TXT").write_text(NAMES)
    (tmp_path / "GROUPS.TXT").write_text("upper,1-2 \"Mill Race, north\"\nempty,6\n")
    with pytest.warns(groups.ReachGroupsWarning, match="group 'empty': no cell is in reach 6"):
        budget = frames.read_budget(tmp_path, groups="GROUPS.TXT", period_length=10)
    reaches = budget[budget["group"].isna()]
    upper = budget[budget["group"] == "upper"].set_index(["table", "period"])
    members = reaches[reaches["reach"].isin([1, 2, 5])].groupby(["table", "period"])
    for column in ("in", "out", "net", "cells", "cum_net"):
        assert (upper[column] == members[column].sum()).all(), column
    assert upper["reach"].isna().all() and len(upper) == 2 * 24
    assert (budget[budget["group"] == "empty"][["in", "out", "net", "cells"]] == 0).all().all()
    # The same groups as a dict, by number and name; the reaches' rows as without groups.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        by_dict = frames.read_budget(tmp_path, groups={"upper": [1, "fern gully", "5"]}, period_length=10)
    assert by_dict[by_dict["group"] == "upper"].reset_index(drop=True).equals(
        budget[budget["group"] == "upper"].reset_index(drop=True))
    plain = frames.read_budget(tmp_path, period_length=10)
    assert reaches.drop(columns="group").reset_index(drop=True).equals(plain)


def test_column_types_agree_between_the_frames(example_run, tmp_path):
    write_budget(example_run, 6, tables=tables_module.TABLE_NAMES)
    (example_run / "TRANSF.WEL").write_bytes(b"4\r\n")
    tables, budget = frames.read_tables(example_run), frames.read_budget(example_run, groups={"all": ["1-6"]})
    for column in ("table", "set", "period", "reach"):
        assert tables[column].dtype == budget[column].dtype, column
    assert tables.merge(budget, on=["table", "set", "period", "reach"]).shape[0] == 4 * 450 * 6


def test_csv_of_cumulative_volumes_and_groups(tmp_path, capsys):
    write_budget(tmp_path, 4, periods=12)
    (tmp_path / "GROUPS.TXT").write_text("pair,1 2\n")
    status = cli.main(["csv", str(tmp_path), "--groups", "GROUPS.TXT", "--cumulative", "--period-length", "1MS",
                       "--dates", "2000-01-01", "1MS"])
    out = capsys.readouterr().out
    frame = pandas.read_csv(io.StringIO(out))
    assert status == 0
    assert list(frame.columns) == ["table", "set", "period", "date", "reach", "group", "in", "out", "net", "cells",
                                   "cum_in", "cum_out", "cum_net"]
    expected = frames.read_budget(tmp_path, groups="GROUPS.TXT", period_length="1MS", start="2000-01-01")
    assert frame["cum_net"].tolist() == expected["cum_net"].tolist()
    assert cli.main(["csv", str(tmp_path), "--cumulative"]) == 2
    assert "--cumulative needs the length of a period" in capsys.readouterr().err
