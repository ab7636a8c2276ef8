#!/usr/bin/env bash
# The Python package as a user gets it: the wheel installed with pip, offline,
# into a fresh virtual environment over the system's pandas, numpy and
# matplotlib; then its functions and its command used from there, on the
# bundled example run by the given program.
# Each Windows .zip beside the wheel in its folder must carry the same wheel.
#   bash tests/package/check_wheel.sh dist/keldoran_tables-<version>-py3-none-any.whl PROGRAM
set -euo pipefail
wheel=$(realpath "$1")
program=$(realpath "$2")
root="$(cd "$(dirname "$0")/../.." && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "wheel: FAILED: $*"; exit 1; }

for zip in "$(dirname "$wheel")"/keldoran-*-win*.zip; do
  [[ -e $zip ]] || continue  # a wheel built alone, without the Windows programs
  /usr/bin/python3 - "$zip" "$wheel" <<'PYTHON' || fail "$(basename "$zip") does not carry the wheel"
import os, sys, zipfile
archive, wheel = sys.argv[1:]
folder = os.path.basename(archive)[:-len(".zip")]
with zipfile.ZipFile(archive) as zip_file, open(wheel, "rb") as f:
    assert zip_file.read(f"{folder}/{os.path.basename(wheel)}") == f.read()
PYTHON
done

/usr/bin/python3 -m venv --system-site-packages "$scratch/venv"
"$scratch/venv/bin/pip" install --no-index --no-deps --quiet "$wheel" || fail "pip install --no-index"
"$scratch/venv/bin/pip" show keldoran-tables >"$scratch/show.txt" || fail "pip show keldoran-tables"
grep -qx 'Requires: pandas' "$scratch/show.txt" || fail "the wheel does not require pandas"
# Dask only with the ensemble extra: the core install stays pandas alone.
unzip -p "$wheel" '*/METADATA' >"$scratch/metadata.txt"
for extra in "dask (>=2021.1) ; extra == 'ensemble'" "distributed (>=2021.1) ; extra == 'ensemble'"; do
  grep -qxF "Requires-Dist: $extra" "$scratch/metadata.txt" || fail "the ensemble extra lacks: $extra"
done
[[ -x $scratch/venv/bin/keldoran-tables ]] || fail "no keldoran-tables command in the environment"

mkdir "$scratch/run"
cp "$root"/examples/TRANSF.RIV "$root"/examples/RF.TXT "$root"/examples/TRANSF.WEL "$scratch/run/"
printf 'reach,name\r\n1,Upper Creek\r\n6,Mouth\r\n' >"$scratch/run/REACHES.TXT"
# From a folder away from the source tree, so that only the installed package can be imported.
(cd "$scratch" && PYTHONDONTWRITEBYTECODE=1 "$scratch/venv/bin/python" - "$program" "$scratch/run" \
  "$root/examples/expected" "$scratch/venv") <<'PYTHON' || fail "the package's functions"
import os, sys
import keldoran_tables as kt
program, folder, expected, venv = sys.argv[1:]
assert os.path.realpath(kt.__file__).startswith(os.path.realpath(venv)), kt.__file__
tables = kt.run(folder, program=program, start="1990-01-01", period_length="1MS")
assert list(tables.columns) == ["table", "set", "period", "date", "reach", "name", "value"], tables.columns
assert tables.equals(kt.read_tables(folder, start="1990-01-01", period_length="1MS"))
assert kt.read_tables(expected)["value"].tolist() == tables["value"].tolist()
assert set(tables[tables.reach == 6]["name"]) == {"Mouth"}
try:
    kt.run(os.path.dirname(folder), program=program)
except kt.RunError as error:
    assert error.status == 29 and "TRANSF.RIV" in error.report, error
else:
    raise AssertionError("a run without inputs did not raise")
print(f"wheel: read_tables, run: {len(tables)} rows")
PYTHON

# The other shapes, volumes, groups and the ensemble, from the installed package:
# a 365-period copy of the example (its RF sets cut to 365 records), read with
# no shape option; 12 realisations and a broken one on a local cluster of 2.
(cd "$scratch" && PYTHONDONTWRITEBYTECODE=1 "$scratch/venv/bin/python" - "$program" "$scratch/run" \
  "$scratch/ensemble") <<'PYTHON' || fail "shapes, volumes, groups, ensemble"
import math, os, shutil, sys
import keldoran_tables as kt
program, example, root = sys.argv[1:]
os.makedirs(root)
rf = open(os.path.join(example, "RF.TXT"), "rb").read().split(b"\r\n")
records = [i for i, line in enumerate(rf) if line.startswith(b" FLUX")]
step = records[1] - records[0]  # lines per record
sets = [rf[start:start + 365 * step] for start in range(0, len(rf) - 1, 450 * step)]
folders = []
for number in range(13):
    folder = os.path.join(root, f"r{number:02d}")
    os.makedirs(folder)
    for name in ("TRANSF.RIV", "TRANSF.WEL", "REACHES.TXT"):
        shutil.copy(os.path.join(example, name), folder)
    data = b"".join(b"\r\n".join(lines) + b"\r\n" for lines in sets)
    open(os.path.join(folder, "RF.TXT"), "wb").write(data if number != 7 else data[:-900])
    folders.append(folder)
tables = kt.run(folders[0], program=program, periods=365, budget=True)
assert kt.read_tables(folders[0]).equals(tables) and tables["period"].max() == 365
budget = kt.read_budget(folders[0], period_length=30.0, groups={"upper": [1, 2, 3]})
reach1 = budget[(budget.reach == 1) & (budget.table == "TO.TXT")]
assert math.isclose(reach1["cum_net"].iloc[-1], (reach1["net"] * 30.0).sum(), rel_tol=1e-12)
upper = budget[budget.group == "upper"].set_index(["table", "period"])["net"]
assert (upper == budget[budget.reach.isin([1, 2, 3])].groupby(["table", "period"])["net"].sum()).all()
from distributed import Client, LocalCluster
with LocalCluster(n_workers=2, threads_per_worker=1, processes=False, dashboard_address=":0") as cluster, \
        Client(cluster) as client:
    result = kt.run_many(folders, client=client, program=program, periods=365, budget=True, progress=False)
assert result.failures["realisation"].tolist() == ["r07"], result.failures
single = kt.run(folders[3], program=program, periods=365)
single.attrs.clear()
mine = result.tables[result.tables.realisation == "r03"].drop(columns="realisation").reset_index(drop=True)
assert mine.equals(single), "an ensemble's frame differs from its single run"
assert result.budget.realisation.nunique() == 12
print(f"wheel: 365 periods, volumes, groups, run_many: {len(result.budget)} budget rows, 1 failure")
PYTHON
"$scratch/venv/bin/keldoran-tables" csv "$scratch/ensemble/r00" -o "$scratch/r00.csv" ||
  fail "keldoran-tables csv on a 365-period run"
[[ $(wc -l <"$scratch/r00.csv") -eq $((1 + 4 * 365 * 6)) ]] || fail "keldoran-tables csv: not 365 periods"
"$scratch/venv/bin/keldoran-tables" compare "$scratch/run" "$root/examples/expected" >"$scratch/compare.txt" ||
  { cat "$scratch/compare.txt"; fail "keldoran-tables compare"; }
"$scratch/venv/bin/keldoran-tables" plot "$scratch/run" --reaches 1-3 -o "$scratch/tables.png" ||
  fail "keldoran-tables plot"
echo "wheel: passed ($(basename "$wheel") in a fresh virtual environment)"
