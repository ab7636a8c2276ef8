#!/usr/bin/env bash
# Builds everything and runs every test, stage after stage (the README's test
# command and CI): unit and end-to-end tests on Linux, then the Windows
# programs (32-bit and 64-bit) and the end-to-end tests against the 64-bit one
# under wine, then the packages, then the whole suite once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, every fuzz target for a
# short while (KELDORAN_FUZZ_SECONDS each, 20 by default), the 32-bit x86 and
# aarch64 builds tested under qemu, and last the 32-bit Windows program tested
# under wine inside a virtual machine.
#
#   bash scripts/run-tests.sh                       every stage, in order
#   bash scripts/run-tests.sh --stage linux         one stage alone
#   bash scripts/run-tests.sh --stage linux,fuzz    several (--stage may repeat)
#   bash scripts/run-tests.sh --list                the stages, in order
#
# A stage is a function stage_<name> below and one line in `stages`; the line's
# place in the table is its place in a full run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# name, then what the stage checks.
stages=(
  "linux       the unit and end-to-end tests of the Linux build"
  "windows     the 32-bit and 64-bit Windows builds; the 64-bit one and its .zip tested under wine"
  "packages    the .deb, both .zip files and the wheel into dist/; the .deb unpacked into a scratch root and run, the .zip files and the guide in them looked into, the wheel installed into a fresh venv and used"
  "sanitizers  the Linux tests again under AddressSanitizer and UndefinedBehaviorSanitizer"
  "fuzz        every libFuzzer target from its seeds, KELDORAN_FUZZ_SECONDS (20) each"
  "emulated    32-bit x86 and aarch64 builds: unit and end-to-end tests under qemu"
  "windows32   the 32-bit Windows build: its tests under wine in a Debian virtual machine (qemu)"
)

# Stages a plain run leaves out (run them with --stage NAME): none today.
on_request=()

# The Linux build; the windows stage needs its end-to-end test binary too.
build_linux() {
  cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
  cmake --build "$root/build" -j2
}

stage_linux() {
  build_linux
  ctest --test-dir "$root/build" --output-on-failure -j2
}

stage_windows() {
  build_linux
  (cd "$root" && bash .ci/windows.sh "$root/build/tests/e2e_tests")
}

stage_packages() {
  bash "$root/scripts/package.sh"
  bash "$root/tests/package/check_deb.sh" "$root"/dist/keldoran_*_amd64.deb
  bash "$root/tests/package/check_zips.sh" "$root"/dist/keldoran-*-win32.zip "$root"/dist/keldoran-*-win64.zip
  bash "$root/tests/package/check_wheel.sh" "$root"/dist/keldoran_tables-*-py3-none-any.whl \
    "$root/build-release/keldoran"
}

# The unit and end-to-end tests against a build with AddressSanitizer and
# UndefinedBehaviorSanitizer in every target, the program included. Any report
# fails the test it appears in (the end-to-end cases compare standard error
# exactly; undefined behaviour aborts). Leak checking stays on: the test
# programs end normally and are checked. The program and the death-test
# children end with _exit(), which skips the check at exit; what the program
# allocates (the units' buffers) is freed by its close-down or held by its
# static unit table, so there is nothing to report there either.
stage_sanitizers() {
  cmake -S "$root" -B "$root/build-asan" -G Ninja -DKELDORAN_SANITIZE=address,undefined >/dev/null
  cmake --build "$root/build-asan" -j2
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j2
}

stage_fuzz() {
  bash "$root/tests/fuzz/run_fuzzers.sh" "${KELDORAN_FUZZ_SECONDS:-20}"
}

# Skips itself, with a message, where the machine cannot run the emulated
# programs.
stage_emulated() {
  build_linux
  (cd "$root" && bash .ci/emulated.sh "$root/build/tests/e2e_tests")
}

# Skips itself, with a message, where the machine cannot run a virtual
# machine. The guest's disk is kept in build-vm/ between runs.
stage_windows32() {
  build_linux
  (cd "$root" && bash .ci/windows32.sh "$root/build/tests/e2e_tests")
}

# --- choosing and running the stages --------------------------------------------

stage_names() {
  local line
  for line in "${stages[@]}"; do echo "${line%% *}"; done
}

is_stage() {
  local name
  for name in $(stage_names); do [ "$name" = "$1" ] && return 0; done
  return 1
}

usage() {
  echo "usage: $0 [--stage NAME[,NAME...]]... | --list" >&2
  echo "stages:" $(stage_names) >&2
  exit 2
}

chosen=()
while [ $# -gt 0 ]; do
  case "$1" in
    --list)
      printf '%s\n' "${stages[@]}"
      exit 0
      ;;
    --stage)
      [ -n "${2:-}" ] || usage
      IFS=, read -r -a names <<<"$2"
      chosen+=("${names[@]}")
      shift 2
      ;;
    *) usage ;;
  esac
done
if [ ${#chosen[@]} -eq 0 ]; then
  for name in $(stage_names); do
    [[ " ${on_request[*]} " == *" $name "* ]] || chosen+=("$name")
  done
fi
for name in "${chosen[@]}"; do
  if ! is_stage "$name" || ! declare -F "stage_$name" >/dev/null; then
    echo "unknown stage: $name" >&2
    usage
  fi
done

bash "$root/scripts/install-deps.sh" --tests
for name in "${chosen[@]}"; do
  echo "== stage $name"
  start=$SECONDS
  "stage_$name"
  echo "== stage $name passed in $((SECONDS - start)) s"
done
