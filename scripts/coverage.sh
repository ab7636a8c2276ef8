#!/usr/bin/env bash
# Line and branch coverage of the record layer (src/records/, src/numbers/,
# src/runtime/) by the unit tests, the end-to-end tests (the fault sweep among them) and the fuzz
# corpora replayed once each. Builds with clang's source-based coverage in
# build-coverage (or KELDORAN_COVERAGE_BUILD) and prints one row per file.
#
#   bash scripts/coverage.sh
#
# The fuzz targets need AddressSanitizer and UndefinedBehaviorSanitizer, so
# this one build has them everywhere, like the sanitizer stage of the test
# command. Counters are kept in continuous mode: the program ends with
# _exit(), which would skip the usual write of the counters at exit.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELDORAN_COVERAGE_BUILD:-$root/build-coverage}"
bash "$root/scripts/install-deps.sh" --tests

if ! command -v clang++ >/dev/null 2>&1 || ! command -v llvm-cov >/dev/null 2>&1 ||
  ! command -v llvm-profdata >/dev/null 2>&1; then
  bash "$root/scripts/install-packages.sh" clang llvm
fi

coverage_flags="-fprofile-instr-generate -fcoverage-mapping -mllvm -runtime-counter-relocation"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELDORAN_TESTS=ON -DKELDORAN_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$coverage_flags" -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$build" -j2 --target all fuzz_targets

profiles="$build/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
chmod 1777 "$profiles"  # the end-to-end cases that run the program as another user write here too
# %c: continuous mode; %p: one file per process.
export LLVM_PROFILE_FILE="$profiles/%c%p.profraw"

echo "== unit and end-to-end tests"
# The cases that run the program under a file-size limit are left out: the
# limit applies to the counters file too, and their lines are the fault
# sweep's as well.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$build" -j2 --output-on-failure \
  -E 'FaultsE2E\.(WriteBeyondAFileSizeLimitFails|WriteThatFailsInsideARecordKeepsTheRecordsBeforeIt)'

echo "== fuzz corpora, each input once"
objects=("$build/keldoran" -object "$build/keldoran_faulty" -object "$build/tests/unit_tests")
for corpus in "$root"/tests/fuzz/corpus/*/; do
  target="$(basename "$corpus")"
  "$build/tests/fuzz/fuzz_$target" -runs=0 "$corpus" >"$build/fuzz_$target.log" 2>&1 ||
    { cat "$build/fuzz_$target.log"; exit 1; }
  objects+=(-object "$build/tests/fuzz/fuzz_$target")
done

llvm-profdata merge -sparse -failure-mode=all -o "$build/coverage.profdata" "$profiles"/*.profraw
echo "== coverage of src/records/, src/numbers/ and src/runtime/ (lines, branches)"
# Headers are compiled through each part's include root in the build tree, so
# they are named by that path; both are shown as src/<part>/<file>.
parts=(records numbers runtime)
paths=()
for part in "${parts[@]}"; do paths+=("$root/src/$part/" "$build/include/$part/$part/"); done
llvm-cov report -instr-profile="$build/coverage.profdata" "${objects[@]}" \
  -show-branch-summary -show-region-summary=false -show-functions=false "${paths[@]}" |
  awk '
    /^Filename|^---/ { next }
    NF >= 10 {
      name = $1
      if (match(name, /include\/[a-z]+\//)) name = "src/" substr(name, RSTART + RLENGTH)
      else if (match(name, /src\//)) name = substr(name, RSTART)
      # Columns: functions (3), lines (3), branches (3) after the name.
      printf "%-38s lines %5d/%-5d %7s   branches %5d/%-5d %7s\n", name, $5 - $6, $5, $7, $8 - $9, $8, $10
    }'
echo "(details: llvm-cov show -instr-profile=$build/coverage.profdata ${objects[*]} FILE)"

echo "== lines no test reaches, and why (scripts/uncovered.txt)"
llvm-cov export -format=lcov -instr-profile="$build/coverage.profdata" "${objects[@]}" "${paths[@]}" |
  python3 "$root/scripts/list_uncovered.py" "$root" "$root/scripts/uncovered.txt"
