#!/usr/bin/env bash
# Builds everything and runs every test: unit and end-to-end tests on Linux,
# then the Windows programs (32-bit and 64-bit) and the end-to-end tests
# against the 64-bit one under wine, then the whole suite once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz target for
# a short while (KELDORAN_FUZZ_SECONDS each, 20 by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" --tests

echo "== Linux build and tests"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j2
ctest --test-dir "$root/build" --output-on-failure -j2

echo "== Windows builds and tests under wine"
(cd "$root" && bash .ci/windows.sh "$root/build/tests/e2e_tests")
(cd "$root" && bash .ci/emulated.sh "$root/build/tests/e2e_tests")

# --- Sanitizers: the unit and end-to-end tests against a build with
# AddressSanitizer and UndefinedBehaviorSanitizer in every target, the
# program included. Any report fails the test it appears in (the end-to-end
# cases compare standard error exactly; undefined behaviour aborts).
# Leak checking stays on: the test programs end normally and are checked.
# The program and the death-test children end with _exit(), which skips the
# check at exit; what the program allocates (the units' buffers) is freed by
# its close-down or held by its static unit table, so there is nothing to
# report there either.
run_sanitizer_tests() {
  echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
  cmake -S "$root" -B "$root/build-asan" -G Ninja -DKELDORAN_SANITIZE=address,undefined >/dev/null
  cmake --build "$root/build-asan" -j2
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j2
}
run_sanitizer_tests

# --- Fuzzing: every libFuzzer target from its seed corpus for a short while.
run_fuzz_targets() {
  local seconds="${KELDORAN_FUZZ_SECONDS:-20}"
  echo "== libFuzzer targets, $seconds s each"
  bash "$root/tests/fuzz/run_fuzzers.sh" "$seconds"
}
run_fuzz_targets
