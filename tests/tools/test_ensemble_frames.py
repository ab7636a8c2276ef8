"""An ensemble's frames packed on the workers and joined on the client give
what pandas.concat gives of the frames, each with its realisation in front."""

import pandas

from conftest import write_budget, write_run
from keldoran_tables import ensemble_frames, frames


def concat(pieces):
    labelled = []
    for realisation, frame in pieces:
        frame = frame.copy()
        frame.insert(0, "realisation", realisation)
        labelled.append(frame)
    return pandas.concat(labelled, ignore_index=True)


def joined(pieces):
    return ensemble_frames.join(pandas, [(name, ensemble_frames.pack(pandas, frame)) for name, frame in pieces])


def test_joined_frames_are_those_of_concat(tmp_path):
    budgets, table_frames = [], []
    for number, named in enumerate((True, False, True)):
        folder = tmp_path / f"r{number}"
        write_run(folder, 3, scale=number + 1, periods=12)
        write_budget(folder, 3, periods=12, tables=(("FROM1.TXT", "FROM2.TXT", "FROM3.TXT")[number], "TO.TXT"))
        if named:   # a name for reach 2 only: the others' are missing
            (folder / "REACHES.TXT").write_text("2,Ford\n")
        budgets.append((folder.name, frames.read_budget(folder, groups={"upper": [1, 2]},
                                                        start="2001-01-01", period_length="1MS")))
        table_frames.append((folder.name, frames.read_tables(folder, start="2001-01-01", period_length="7D")))
    alike = [budgets[0], budgets[2]]
    for pieces in (budgets, alike, table_frames, table_frames[1:2]):
        pandas.testing.assert_frame_equal(joined(pieces), concat(pieces), check_exact=True)
    assert joined([]).columns.tolist() == ["realisation"] and len(joined([])) == 0


def test_integers_of_any_size_come_back_as_they_were():
    pieces = []
    for number, values in enumerate(([1, 2, 3], [-2 ** 63, 2 ** 63 - 1], [-1, 2 ** 40], [2 ** 40, 2 ** 62], [])):
        pieces.append((f"r{number}", pandas.DataFrame({
            "reach": pandas.array(values + [None], dtype="Int64"),
            "cells": pandas.Series(values + [0], dtype="int64")})))
    pandas.testing.assert_frame_equal(joined(pieces), concat(pieces), check_exact=True)
