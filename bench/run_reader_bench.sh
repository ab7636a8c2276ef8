#!/usr/bin/env bash
# The free-format reader beside its floor, in one run: builds reader_bench
# (Release), runs its benchmarks interleaved with repetitions, and prints the
# medians, MB/s, values/s, the reader's ratio to the floor on model output,
# and each spelling's cost per value against model output.
#
#   run_reader_bench.sh [REPETITIONS]        (default 30)
# KELDORAN_BENCH_BUILD names the build directory (default build-bench).
# KELDORAN_COMPARE_BENCH may name another reader_bench binary (an older
# build, say): the two then run in turns, three rounds each, and both are
# summarised.
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench_dir")
build=${KELDORAN_BENCH_BUILD:-$root/build-bench}
repetitions=${1:-30}
compare=${KELDORAN_COMPARE_BENCH:-}

# shellcheck source=bench/ensure_tools.sh
source "$bench_dir/ensure_tools.sh"
ensure_tools "${build_tools[@]}"
build_release "$build" reader_bench

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run BINARY REPORT REPETITIONS
run() {
  "$1" --benchmark_repetitions="$3" --benchmark_min_time=0.1 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$2" --benchmark_out_format=json >/dev/null 2>&1
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ -z $compare ]]; then
  run "$build/bench/reader_bench" "$out/this.json" "$repetitions"
else
  for round in 1 2 3; do
    run "$build/bench/reader_bench" "$out/this.$round.json" $(((repetitions + 2) / 3))
    run "$compare" "$out/compare.$round.json" $(((repetitions + 2) / 3))
  done
fi
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

python3 "$bench_dir/summarise_reader_bench.py" "this build ($build)" "$out"/this*.json
if [[ -n $compare ]]; then
  python3 "$bench_dir/summarise_reader_bench.py" "compared with ($compare)" "$out"/compare*.json
fi
echo "target: free_reader/model within 3x of the floor with the reader's block size (8192)"
