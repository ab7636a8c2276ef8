#!/usr/bin/env bash
# Windows builds: cross-compiles the 32-bit and the 64-bit keldoran.exe with
# mingw-w64 and runs the 64-bit program's tests under wine (.ci/wine-tests.sh),
# a smoke run and its .zip. The 32-bit program is built here but run by
# .ci/windows32.sh, in a virtual machine: this machine's kernel does not run
# 32-bit programs, so neither can wine here.
#
# Run from the repository root, as root (it installs what is missing):
#   bash .ci/windows.sh [E2E_TESTS]
# E2E_TESTS, when given, is the Linux build's end-to-end test binary; it is
# then run once more against the 64-bit .exe under wine.
set -euo pipefail
e2e_tests=${1:-}

packages=(cmake make g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 wine64)
bash scripts/install-packages.sh "${packages[@]}"

. .ci/mingw-build.sh

echo "== building the Windows programs"
build build-win32 mingw-w64-i686.cmake
build build-win64 mingw-w64-x86_64.cmake
# The 64-bit program's test build, whose file calls can be made to fail.
cmake --build build-win64 -j2 --target keldoran_faulty
build build-win-platform64 mingw-w64-x86_64.cmake tests/platform_win32 platform_win32_test
for exe in build-win32/keldoran.exe build-win64/keldoran.exe; do
  echo "$exe:" "$(x86_64-w64-mingw32-objdump -p "$exe" |
    awk '/^Magic/ { kind = $3 } /DLL Name/ { dlls = dlls " " $3 }
         END { printf "%s, imports%s", kind, dlls }')"
done
echo "== build-win32/keldoran.exe is not run here: this machine's kernel refuses 32-bit programs"

wine=$(dpkg -L wine64 | awk '/\/wine64$/ && !found { print; found = 1 }')
wineserver=$(dirname "$wine")/wineserver
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

start=$(now)
"$wine" wineboot --init >"$scratch/wineboot.log" 2>&1 || { cat "$scratch/wineboot.log"; exit 1; }
"$wineserver" -w
echo "== wine prefix created in $(elapsed "$start" "$(now)") s"

bash .ci/wine-tests.sh "$wine" "$wineserver" build-win64 build-win-platform64 "$e2e_tests"

echo "== smoke run of build-win64/keldoran.exe in an empty directory"
mkdir "$scratch/smoke"
cp build-win64/keldoran.exe "$scratch/smoke/"
status=0
(cd "$scratch/smoke" && "$wine" keldoran.exe </dev/null >stdout.txt 2>stderr.txt) || status=$?
cat "$scratch/smoke/stderr.txt"
expected='forrtl: severe (29): file not found, unit 8, file Z:'
expected+=$(echo "$scratch/smoke" | tr / '\\')'\TRANSF.RIV'
# wine hands the low 8 bits of the Windows exit status to its parent.
if [[ $status -ne 29 ]]; then
  echo "smoke: FAILED: exit status $status, expected 29 (0xC000001D)"
  exit 1
fi
if ! grep -qxF -- "$expected" <(tr -d '\r' <"$scratch/smoke/stderr.txt"); then
  echo "smoke: FAILED: standard error lacks the line: $expected"
  exit 1
fi
if [[ -s $scratch/smoke/stdout.txt ]]; then
  echo "smoke: FAILED: standard output is not empty"
  exit 1
fi
echo "smoke: passed (exit status $status, the low 8 bits of 0xC000001D)"

# The 64-bit .zip as a user gets it (the same CPack package that
# scripts/package.sh puts into dist/): unpacked, its README.txt with CR LF
# line ends, its keldoran.exe with its version resource, run on its own
# example, giving the example's tables.
echo "== the 64-bit .zip: unpacked, its keldoran.exe run on its own example"
(cd build-win64 && cpack -G ZIP -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
zips=("$scratch"/cpack/keldoran-*-win64.zip)
version=$(basename "${zips[0]}" | sed -n 's/^keldoran-\(.*\)-win64\.zip$/\1/p')
mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "${zips[0]}")
folder=$scratch/zip/keldoran-$version-win64
zip_failed() { echo "zip: FAILED: $*"; exit 1; }
[[ -n $version && -f $folder/keldoran.exe && -f $folder/example/RF.TXT ]] || zip_failed "unexpected contents"
[[ -s $folder/README.txt ]] && ! grep -qv $'\r$' "$folder/README.txt" || zip_failed "README.txt lines must end with CR LF"
x86_64-w64-mingw32-objdump -p "$folder/keldoran.exe" | grep -q 'Entry: ID: 0x000010,' ||
  zip_failed "keldoran.exe has no version resource"
x86_64-w64-mingw32-strings -el "$folder/keldoran.exe" | grep -A1 -x ProductVersion | grep -qx "$version" ||
  zip_failed "the version resource does not say $version"
printf -v expected_version 'keldoran %s\r' "$version"
[[ $("$wine" "$folder/keldoran.exe" --version </dev/null) == "$expected_version" ]] || zip_failed "keldoran --version"
status=0
(cd "$folder/example" && "$wine" ../keldoran.exe </dev/null >stdout.txt 2>stderr.txt) || status=$?
[[ $status -eq 0 && ! -s $folder/example/stderr.txt ]] || { cat "$folder/example/stderr.txt"; zip_failed "exit status $status"; }
for name in FROM1.TXT FROM2.TXT FROM3.TXT TO.TXT stdout.txt; do
  cmp -s "$folder/example/$name" "$folder/example/expected/$name" || zip_failed "$name differs from the example's"
done
echo "zip: passed ($(basename "${zips[0]}"): keldoran.exe $version gives the example's tables)"
