#!/usr/bin/env bash
# Builds the exhaustive checker of real32_to_digits (n = 4, all 2^32 float
# bit patterns against exact integer arithmetic) with the program's own
# build rules and runs it. Not part of the test command: see the README for
# how long a full run takes.
#   tests/exhaustive/run_real32_digits_exhaustive.sh [threads] [first last]
# (first and last: magnitudes as hexadecimal bit patterns; default all)
# KELDORAN_EXHAUSTIVE_TARGET names another checker of the folder to run the
# same way (run_real32_shortest_exhaustive.sh does).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${KELDORAN_EXHAUSTIVE_BUILD:-$root/build-exhaustive}"
target="${KELDORAN_EXHAUSTIVE_TARGET:-real32_digits_exhaustive}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELDORAN_TESTS=OFF \
  -DKELDORAN_EXHAUSTIVE=ON >/dev/null
cmake --build "$build" -j2 --target "$target"
time "$build/tests/exhaustive/$target" "${1:-2}" ${2:+"$2"} ${3:+"$3"}
