"""The strict reader: the layouts the program writes are read, and anything
else is refused with one line naming the file and the line."""

import pytest

from conftest import field, table_bytes, write_run
from keldoran_tables import tables


@pytest.mark.parametrize("reaches, lines_per_period", [(0, 1), (1, 1), (20, 1), (25, 2), (40, 2), (50, 3)])
def test_reach_counts_and_lines_per_period(tmp_path, reaches, lines_per_period):
    run = tables.read_run(str(write_run(tmp_path / "run", reaches)))
    table = run.tables[0]
    assert (run.reaches, table.lines_per_period, len(table.values)) == (reaches, lines_per_period, 450)
    if reaches:
        assert table.values[1][reaches - 1] == field(reaches * 1.1).strip()


def test_example_with_lf_line_ends_reads_the_same(example_run):
    with_crlf = tables.read_run(str(example_run))
    for name in tables.TABLE_NAMES:
        path = example_run / name
        path.write_bytes(path.read_bytes().replace(b"\r\n", b"\n"))
    assert [t.values for t in tables.read_run(str(example_run)).tables] == [t.values for t in with_crlf.tables]
    assert with_crlf.tables[0].values[0][:2] == ["-0.5488E+01", "-0.1379E+02"]


def test_special_values_are_read_as_written(tmp_path):
    run = write_run(tmp_path / "run", 3)
    data = bytearray((run / "TO.TXT").read_bytes())
    data[0:36] = b" Infinity    -Infinity   NaN        "
    (run / "TO.TXT").write_bytes(bytes(data))
    assert tables.read_run(str(run)).tables[3].values[0] == ["Infinity", "-Infinity", "NaN"]


def cut_short(data):
    return data[:-30]  # inside the last record: no line end


def non_number(data):
    return data.replace(b"  0.1497E+01", b"  0.1497E+0X", 1)


def missing_last_line(data):
    return data[:data.rindex(b"\r\n", 0, len(data) - 2) + 2]


def extra_line(data):
    return data + data[:74]


def shifted_field(data):
    return data.replace(b"  0.1497E+01", b" 0.1497E+01 ", 1)


@pytest.mark.parametrize("damage, message", [
    (cut_short, "FROM2.TXT, line 450: the last record is cut short (it has no line end); the run that wrote it "
                "did not finish: run keldoran again"),
    (non_number, "FROM2.TXT, line 1: columns 25-36: '  0.1497E+0X' is not a table value"),
    (shifted_field, "FROM2.TXT, line 1: columns 25-36: ' 0.1497E+01 ' is not a table value"),
    (missing_last_line, "FROM2.TXT, line 449: 449 periods where FROM1.TXT has 450; the tables are not of one "
                        "run: run keldoran again"),
    (extra_line, "FROM2.TXT, line 451: 451 periods where FROM1.TXT has 450; the tables are not of one run: "
                 "run keldoran again"),
])
def test_damaged_table_is_refused_with_its_line(example_run, damage, message):
    path = example_run / "FROM2.TXT"
    path.write_bytes(damage(path.read_bytes()))
    with pytest.raises(tables.TableError) as refused:
        tables.read_run(str(example_run))
    assert str(refused.value) == f"{path}, {message.split(', ', 1)[1]}"


def test_table_with_another_reach_count_is_refused(tmp_path):
    run = write_run(tmp_path / "run", 5)
    (run / "FROM3.TXT").write_bytes(table_bytes([[1.0] * 4] * 450))
    with pytest.raises(tables.TableError, match=r"FROM3\.TXT, line 1: 4 reaches where FROM1\.TXT has 5; the "
                                                r"tables are not of one run: run keldoran again"):
        tables.read_run(str(run))


def test_period_with_a_short_line_is_refused(tmp_path):
    run = write_run(tmp_path / "run", 25)
    lines = (run / "TO.TXT").read_bytes().split(b"\r\n")
    lines[9] = lines[9][:48]  # period 5, reaches 21 to 24 of 25
    (run / "TO.TXT").write_bytes(b"\r\n".join(lines))
    with pytest.raises(tables.TableError, match=r"TO\.TXT, line 10: 4 values where period 5 needs 5"):
        tables.read_run(str(run))


def torn_period(directory):
    lines = (directory / "TO.TXT").read_bytes().split(b"\r\n")
    (directory / "TO.TXT").write_bytes(b"\r\n".join(lines[:-2] + [b""]))  # 25 reaches: half of period 365


@pytest.mark.parametrize("reaches, periods, damage, given, outcome", [
    (37, 365, None, {}, (37, 365)),
    (25, 365, None, {"periods": 365, "reaches": 25}, (25, 365)),
    (40, 450, None, {}, (40, 450)),                 # every line full: the program's 450 when they divide
    (40, 365, None, {}, "every line holds 20 values, so the reach count is a multiple of 20 that the table "
                        "alone cannot tell; give the count of periods or reaches"),
    (40, 365, None, {"reaches": 40}, (40, 365)),
    (40, 365, None, {"periods": 365}, (40, 365)),
    (6, 365, None, {"periods": 450}, "FROM1.TXT, line 365: the table ends after period 365; 450 periods were asked "
                                     "for: give the table's own count (or none)"),
    (6, 365, None, {"periods": 300}, "line 301: more lines than 300 periods take"),
    (25, 365, torn_period, {}, "TO.TXT, line 729: the table ends inside period 365 (1 of its 2 lines); the run "
                               "that wrote it did not finish: run keldoran again"),
])
def test_the_shape_is_the_tables_own_unless_given(tmp_path, reaches, periods, damage, given, outcome):
    run = write_run(tmp_path / "run", reaches, periods=periods)
    if damage:
        damage(run)
    if isinstance(outcome, str):
        with pytest.raises(tables.TableError, match=outcome.replace("(", r"\(").replace(")", r"\)")):
            tables.read_run(str(run), **given)
    else:
        found = tables.read_run(str(run), **given)
        assert (found.reaches, len(found.tables[3].values)) == outcome
