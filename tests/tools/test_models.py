"""Models of other shapes, run by the program: 365 periods and 37 reaches,
read, exported and plotted with no shape option."""

import csv
import io

import pytest

from conftest import write_model
from keldoran_tables import cli, frames, run


@pytest.fixture(scope="module")
def ran365(tmp_path_factory, program):
    river = write_model(tmp_path_factory.mktemp("river") / "model", reaches=37, periods=365, cells=120, sets=3)
    (river / "REACHES.TXT").write_text("1,Spring\n37,Mouth\n")
    run(river, program=program, periods=365, reaches=37, budget=True)
    return river


def test_a_365_period_37_reach_model_without_shape_options(ran365, capsys, tmp_path):
    tables = frames.read_tables(ran365)
    assert (tables["period"].max(), tables["reach"].max(), len(tables)) == (365, 37, 3 * 365 * 37)
    budget = frames.read_budget(ran365)
    merged = tables.merge(budget, on=["table", "set", "period", "reach"], validate="one_to_one")
    assert len(merged) == len(tables)
    assert cli.main(["csv", str(ran365)]) == 0
    rows = list(csv.reader(io.StringIO(capsys.readouterr().out)))
    assert len(rows) == 1 + 4 * 365 * 37 and rows[-1][:3] == ["TO.TXT", "365", "37"]
    assert cli.main(["compare", str(ran365), str(ran365), "--table-periods", "365", "--table-reaches", "37"]) == 0
    assert "TO.TXT: identical (365 periods x 37 reaches)" in capsys.readouterr().out
    for options in ([], ["--budget", "--units", "m3/d"], ["--budget", "--cumulative", "--period-length", "1"]):
        target = tmp_path / "plot.png"
        assert cli.main(["plot", str(ran365), "-o", str(target), *options]) == 0, capsys.readouterr().err
        assert target.read_bytes()[:4] == b"\x89PNG"
