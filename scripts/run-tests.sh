#!/usr/bin/env bash
# Builds everything and runs every test: unit and end-to-end tests on Linux,
# then the Windows programs (32-bit and 64-bit) and the end-to-end tests
# against the 64-bit one under wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" --tests

echo "== Linux build and tests"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j2
ctest --test-dir "$root/build" --output-on-failure -j2

echo "== Windows builds and tests under wine"
(cd "$root" && bash .ci/windows.sh "$root/build/tests/e2e_tests")
