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
"$scratch/venv/bin/keldoran-tables" compare "$scratch/run" "$root/examples/expected" >"$scratch/compare.txt" ||
  { cat "$scratch/compare.txt"; fail "keldoran-tables compare"; }
"$scratch/venv/bin/keldoran-tables" plot "$scratch/run" --reaches 1-3 -o "$scratch/tables.png" ||
  fail "keldoran-tables plot"
echo "wheel: passed ($(basename "$wheel") in a fresh virtual environment)"
