"""check(): the check's JSON report as a CheckResult, and run(check=True),
over a stand-in program that answers --check --format json with a stored
report (the layout the program writes) and a status of the test's choice."""

import json
import os
import pathlib
import stat
import sys

import pytest

from keldoran_tables import CheckFailed, RunError, check, run

REPORT = pathlib.Path(__file__).parent / "data" / "check-report.json"

STAND_IN = """#!{python}
import json, sys
arguments = sys.argv[1:]
with open({log!r}, "a") as log:
    log.write(" ".join(arguments) + "\\n")
if arguments[:3] == ["--check", "--format", "json"]:
    with open({report!r}) as stored:
        document = json.load(stored)
    document["status"] = {status}
    if {status} == 0:
        document["findings"], document["suggested_options"] = [], []
        document["counts"] = {{"stops": 0, "warnings": 0, "notes": 0}}
    print({garbage!r} or json.dumps(document))
    sys.exit({status})
print(" KELDORAN PROGRAM SUCCESSFULLY COMPLETED")
"""


def stand_in(tmp_path, status, garbage=""):
    program = tmp_path / "keldoran-stand-in"
    log = tmp_path / "arguments.txt"
    program.write_text(STAND_IN.format(python=sys.executable, log=str(log), report=str(REPORT), status=status,
                                       garbage=garbage))
    program.chmod(program.stat().st_mode | stat.S_IXUSR)
    return str(program), log


def test_the_report_becomes_a_check_result(example_run, tmp_path):
    program, log = stand_in(tmp_path, 1)
    result = check(example_run, program=program, periods=365, reaches=37, budget=True)
    assert log.read_text() == "--check --format json --periods 365 --reaches 37\n"  # a run's options left out
    assert result.status == 1 and not result.clean
    assert result.suggested_options == ["--periods", "365", "--reaches", "37"]
    assert result.shape["max_reach"] == 37 and result.shape["records_read"] == [450, 450, 450]
    findings = result.findings
    assert list(findings.columns) == ["severity", "kind", "file", "line", "column", "text", "message", "advice",
                                      "count", "advice_safety"]
    assert findings.iloc[0].tolist() == ["warning", "thousands-separator", "RF.TXT", 12, 15, "0,119.5",
                                         "a comma inside a number\nread as two values",
                                         "remove the thousands separators", 3, "maybe"]
    assert findings["advice"].isna().tolist() == [False, False, True]
    text = str(result)
    assert text.splitlines()[0] == (f"keldoran --check in {example_run}: status 1 (warnings only): 0 stops, "
                                    f"2 warnings, 1 notes")
    for part in ("warning  RF.TXT, line 12, column 15 (3 places): thousands-separator",
                 "         read as two values", "         advice (safe): run with --periods 365",
                 "note     REACHES.TXT: unnamed-reach", "run with: keldoran --periods 365 --reaches 37"):
        assert part in text.splitlines()


@pytest.mark.parametrize("status", [1, 2])
def test_run_with_check_stops_before_the_run_unless_clean(example_run, tmp_path, status):
    program, log = stand_in(tmp_path, status)
    with pytest.raises(CheckFailed) as failed:
        run(example_run, program=program, check=True, budget=True)
    assert isinstance(failed.value, RunError) and failed.value.status == status
    assert failed.value.findings["kind"].tolist()[:1] == ["thousands-separator"]
    assert "thousands-separator" in str(failed.value)
    assert log.read_text() == "--check --format json\n"  # no run


def test_run_with_check_runs_after_a_clean_check(example_run, tmp_path):
    program, log = stand_in(tmp_path, 0)
    assert check(example_run, program=program).findings.empty
    frame = run(example_run, program=program, check=True, budget=True)
    assert len(frame) > 0
    assert log.read_text().splitlines()[-2:] == ["--check --format json", "--budget"]


def test_a_check_without_a_report_raises_run_error(example_run, tmp_path):
    program, _ = stand_in(tmp_path, 2, garbage="keldoran: option '--format' is not known")
    with pytest.raises(RunError) as failed:
        check(example_run, program=program)
    assert failed.value.status == 2 and not isinstance(failed.value, CheckFailed)


def test_the_real_check_report(tmp_path):
    path = os.environ.get("KELDORAN_PROGRAM")
    if not path:
        pytest.skip("KELDORAN_PROGRAM names no program (CTest sets it)")
    import subprocess
    # The bundled example's inputs: a clean model.
    example_run = tmp_path / "example"
    example_run.mkdir()
    for name in ("TRANSF.RIV", "RF.TXT", "TRANSF.WEL"):
        (example_run / name).write_bytes((pathlib.Path(__file__).parents[2] / "examples" / name).read_bytes())
    probe = subprocess.run([path, "--check", "--format", "json"], cwd=example_run, capture_output=True)
    if probe.returncode == 2 and b"format" in probe.stderr:
        pytest.skip("this build's check has no JSON report yet")
    result = check(example_run, program=path)
    assert result.status == json.loads(probe.stdout)["status"]
    assert result.status in (0, 1) and not (result.findings["severity"] == "stop").any()
    # Without RF.TXT a run stops: the real report says so as a stop finding.
    (example_run / "RF.TXT").unlink()
    broken = check(example_run, program=path)
    assert broken.status == 2 and (broken.findings["severity"] == "stop").any()
    assert "RF.TXT" in set(broken.findings["file"])
