#!/usr/bin/env bash
# Builds the packages into dist/:
#   keldoran_<version>_amd64.deb    the Linux program, its manual page, the
#                                   table tool, the user's guide (HTML) and
#                                   the bundled example
#   keldoran-<version>-win32.zip    the 32-bit Windows program with README.txt,
#   keldoran-<version>-win64.zip    the user's guide (HTML) and the bundled
#                                   example; likewise 64-bit
#   keldoran_tables-<version>-py3-none-any.whl
#                                   the Python package (pip, Linux and Windows)
# Run from anywhere, as root on a fresh Debian machine (it installs what is
# missing). The Windows programs are built in build-win32/ and build-win64/,
# the same directories and settings as .ci/windows.sh uses.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" --package
dist="$root/dist"
mkdir -p "$dist"
rm -f "$dist"/keldoran_*.deb "$dist"/keldoran-*.zip "$dist"/keldoran_tables-*.whl

# package DIR GENERATOR: CPack's package of the build in DIR, moved to dist/.
package() {
  local dir=$1 generator=$2
  rm -rf "$dir/packages"
  (cd "$dir" && cpack -G "$generator" -B "$dir/packages" >"$dir/packages.log" 2>&1) ||
    { cat "$dir/packages.log"; return 1; }
  local made=("$dir"/packages/keldoran[-_]*.[dz][ei][bp])
  [[ -e ${made[0]} ]] || { echo "cpack in $dir made no package" >&2; return 1; }
  mv "${made[@]}" "$dist/"
}

echo "== Linux program: build-release/"
# Every package carries the user's guide, made by pandoc on this machine.
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELDORAN_TESTS=OFF \
  -DKELDORAN_GUIDE_HTML=ON >/dev/null
cmake --build "$root/build-release" -j2 >/dev/null
package "$root/build-release" DEB

# The wheel, built offline from a copy of tools/ (the build leaves its build/
# and .egg-info/ there, not in the source tree), with the system's setuptools.
echo "== Python package: the wheel"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/tools/pyproject.toml" "$root/tools/keldoran_tables" "$work/"
find "$work" -name __pycache__ -prune -exec rm -rf {} +
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m pip wheel --no-deps --no-build-isolation --no-index \
  --wheel-dir "$dist" "$work" >"$work/wheel.log" 2>&1 || { cat "$work/wheel.log"; exit 1; }
wheels=("$dist"/keldoran_tables-*-py3-none-any.whl)

# Each Windows .zip carries the wheel beside keldoran.exe: pip on Windows
# installs it from there.
for target in i686:build-win32 x86_64:build-win64; do
  dir=$root/${target#*:}
  echo "== Windows program: ${target#*:}/"
  cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-${target%%:*}.cmake" \
    -DKELDORAN_TESTS=OFF -DKELDORAN_GUIDE_HTML=ON >/dev/null
  cmake --build "$dir" -j2 >/dev/null
  package "$dir" ZIP
done
for zip in "$dist"/keldoran-*-win32.zip "$dist"/keldoran-*-win64.zip; do
  /usr/bin/python3 - "$zip" "${wheels[0]}" <<'PYTHON'
import os, sys, zipfile
archive, wheel = sys.argv[1:]
folder = os.path.basename(archive)[:-len(".zip")]
with zipfile.ZipFile(archive, "a", zipfile.ZIP_DEFLATED) as out:
    out.write(wheel, f"{folder}/{os.path.basename(wheel)}")
PYTHON
done

echo "== packages in $dist:"
ls -l "$dist"
