"""run_many: realisations on a local Dask cluster give exactly the frames of
single runs, and a broken realisation is reported without stopping the
others; the ensemble command writes the budgets of those that completed."""

import json
import os
import subprocess
import sys

import pandas
import pytest

from conftest import write_model
from keldoran_tables import check_report, cli, frames, run, run_many
from test_check import REPORT

distributed = pytest.importorskip("distributed")
REALISATIONS = 20
PERIODS = 24


@pytest.fixture(scope="module")
def realisations(tmp_path_factory):
    """20 realisations of one small model, each with RF values of its own,
    and a broken one (no RF.TXT) among them."""
    root = tmp_path_factory.mktemp("ensemble")
    folders = [write_model(root / f"r{number:02d}", reaches=5, periods=PERIODS, seed=number)
               for number in range(REALISATIONS)]
    broken = write_model(root / "r05-broken", reaches=5, periods=PERIODS)
    os.remove(broken / "RF.TXT")
    return folders[:5] + [broken] + folders[5:]


@pytest.fixture(scope="module")
def client():
    # Threads in this process: quick to start and steady on a busy machine.
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=False,
                                  dashboard_address=":0") as cluster, distributed.Client(cluster) as client:
        yield client


def single_runs(folders, program, options):
    pieces = {}
    for folder in folders:
        tables = run(folder, program=program, **options)
        tables.attrs.clear()
        for kind, frame in (("tables", tables), ("budget", frames.read_budget(folder))):
            frame.insert(0, "realisation", folder.name)
            pieces.setdefault(kind, []).append(frame)
    return {kind: pandas.concat(found, ignore_index=True) for kind, found in pieces.items()}


def test_the_ensemble_gives_the_frames_of_single_runs(realisations, client, program):
    options = {"budget": True, "periods": PERIODS}
    result = run_many(realisations, client=client, program=program, progress=False, **options)
    good = [folder for folder in realisations if "broken" not in folder.name]
    expected = single_runs(good, program, options)
    pandas.testing.assert_frame_equal(result.tables, expected["tables"])
    pandas.testing.assert_frame_equal(result.budget, expected["budget"])
    assert result.budget["realisation"].nunique() == REALISATIONS
    failure = result.failures.iloc[0]
    assert len(result.failures) == 1 and failure["realisation"] == "r05-broken"
    assert failure["status"] == 29 and "RF.TXT" in failure["report"]


def test_check_first_makes_a_failure_of_inputs_that_do_not_pass(realisations, client, program, monkeypatch):
    document = json.loads(REPORT.read_text())
    checked = []

    def warnings_only(folder, program=None, **options):
        checked.append(options)
        return check_report.from_document(folder, document)

    monkeypatch.setattr(check_report, "check", warnings_only)
    result = run_many(realisations[:3], client=client, program=program, check=True, progress=False,
                      periods=PERIODS, budget=True)
    assert result.tables.empty and result.failures["status"].tolist() == [1, 1, 1]
    assert "thousands-separator" in result.failures["report"].iloc[0]
    assert checked == [{"periods": PERIODS, "budget": True, "timeout": None}] * 3


def test_the_ensemble_command_writes_the_budgets(realisations, program, tmp_path, capsys):
    folders = [str(folder) for folder in realisations[:4] + realisations[5:7]]
    target = tmp_path / "BUDGETS.parquet"
    status = cli.main(["ensemble", *folders, "--workers", "2", "--program", program, "--periods", str(PERIODS),
                       "--no-progress", "--out", str(target)])
    err = capsys.readouterr().err
    written = target if ensemble_output_parquet() else tmp_path / "BUDGETS.csv"
    frame = pandas.read_parquet(written) if written.suffix == ".parquet" else pandas.read_csv(written)
    assert status == 1 and "5 of 6 realisations completed" in err
    assert "failed: " + str(realisations[5]) + " (exit status 29)" in err
    assert sorted(set(frame["realisation"])) == [f"r{n:02d}" for n in (0, 1, 2, 3, 5)]
    assert len(frame) == 5 * 2 * PERIODS * 5


def ensemble_output_parquet():
    from keldoran_tables import ensemble_output
    return ensemble_output.parquet_available()


def test_processes_start_for_a_script_read_from_standard_input(realisations, program):
    # The workers must not try to run the script's file ("<stdin>") first:
    # that failed in each of them and the cluster waited for ever.
    script = (f"import keldoran_tables as kt\n"
              f"result = kt.run_many({[str(f) for f in realisations[:2]]!r}, program={program!r}, workers=2,\n"
              f"                     processes=True, progress=False, periods={PERIODS})\n"
              f"print(len(result.tables), len(result.failures))\n")
    tools = os.path.dirname(os.path.dirname(os.path.abspath(frames.__file__)))
    done = subprocess.run([sys.executable, "-"], input=script.encode(), capture_output=True, timeout=120,
                          env=dict(os.environ, PYTHONPATH=tools))
    assert done.returncode == 0, done.stderr.decode()
    assert done.stdout.decode().split() == [str(2 * 2 * PERIODS * 5), "0"]
