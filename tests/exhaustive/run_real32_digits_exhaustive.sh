#!/usr/bin/env bash
# Builds the exhaustive checker of real32_to_digits (n = 4, all 2^32 float
# bit patterns against exact integer arithmetic) and runs it on two threads.
# Not part of CI: a full run takes tens of minutes.
#   tests/exhaustive/run_real32_digits_exhaustive.sh [threads] [first last]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${KELDORAN_EXHAUSTIVE_BUILD:-$root/build-exhaustive}"
mkdir -p "$out"
# The floating-point options are those of the program's own build.
"${CXX:-g++}" -std=c++20 -O2 -Wall -Wextra -ffp-contract=off -fno-fast-math -pthread \
  -I"$root/src" -I"$root/tests/exhaustive" \
  "$root/tests/exhaustive/real32_digits_exhaustive.cpp" \
  "$root/src/recordio/real32_to_digits.cpp" \
  "$root/src/recordio/power_of_ten_table.cpp" \
  -o "$out/real32_digits_exhaustive"
time "$out/real32_digits_exhaustive" "${1:-2}" ${2:+"$2"} ${3:+"$3"}
