#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for SECONDS
# seconds, one after the other, starting from the seed corpus in
# tests/fuzz/corpus/<target>.
#
#   tests/fuzz/run_fuzzers.sh SECONDS [TARGET...]
#
# TARGET is free_read, count_read, text_to_int32, text_to_real32,
# text_to_real64, real32_to_digits or whole_run (all of them by default).
# Inputs the fuzzer finds go to <build>/corpus/<target>, so the seeds in the
# repository stay as they are; an input that makes a target fail is saved in
# <build>/findings/<target>/ and its log in <build>/logs/<target>.log.
# The build directory is build-fuzz, or KELDORAN_FUZZ_BUILD. Exits non-zero
# when any target failed.
set -euo pipefail
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds="$1"
shift
root="$(cd "$(dirname "$0")/../.." && pwd)"
fuzz="$root/tests/fuzz"
build="${KELDORAN_FUZZ_BUILD:-$root/build-fuzz}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(free_read count_read text_to_int32 text_to_real32 text_to_real64 real32_to_digits whole_run)
fi

if ! command -v clang++ >/dev/null 2>&1; then
  bash "$root/scripts/install-packages.sh" clang
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELDORAN_FUZZ=ON -DKELDORAN_TESTS=OFF >/dev/null
mkdir -p "$build"
cmake --build "$build" --target fuzz_targets -j2 >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

# Longest input each target is given, and its dictionary.
max_len() {
  case "$1" in
    free_read | count_read) echo 20000 ;;
    whole_run) echo 16384 ;;
    real32_to_digits) echo 5 ;;
    *) echo 512 ;;
  esac
}
dictionary() {
  case "$1" in
    free_read | whole_run) echo "$fuzz/reader.dict" ;;
    count_read | text_to_*) echo "$fuzz/numbers.dict" ;;
    *) echo "" ;;
  esac
}

failed=()
for target in "${targets[@]}"; do
  program="$build/tests/fuzz/fuzz_$target"
  if [ ! -x "$program" ]; then
    echo "unknown target: $target" >&2
    failed+=("$target")
    continue
  fi
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  options=(-max_total_time="$seconds" -timeout=60 -max_len="$(max_len "$target")" -print_final_stats=1
           -artifact_prefix="$findings/")
  dict="$(dictionary "$target")"
  [ -n "$dict" ] && options+=(-dict="$dict")

  status=0
  "$program" "${options[@]}" "$corpus" "$fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  coverage="$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)"
  if [ "$status" -eq 0 ]; then
    printf '%-17s %ss  %s runs  %s exec/s  %s  corpus %s inputs\n' "$target" "$seconds" "${runs:-?}" "${rate:-?}" \
      "${coverage:-cov: ?}" "$(ls "$corpus" | wc -l)"
  else
    echo "$target FAILED (exit status $status); its log: $log; inputs: $findings/"
    grep -E -A12 '==== FINDING|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|SUMMARY' "$log" | head -40 || true
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
