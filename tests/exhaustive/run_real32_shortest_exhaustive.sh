#!/usr/bin/env bash
# Builds the exhaustive checker of real32_to_shortest_text (all 2^32 float
# bit patterns against the standard library's shortest conversion) and runs
# it, as run_real32_digits_exhaustive.sh runs its own. Not part of the test
# command.
#   tests/exhaustive/run_real32_shortest_exhaustive.sh [threads] [first last]
set -euo pipefail
KELDORAN_EXHAUSTIVE_TARGET=real32_shortest_exhaustive exec bash "$(dirname "$0")/run_real32_digits_exhaustive.sh" "$@"
