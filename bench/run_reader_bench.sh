#!/usr/bin/env bash
# The free-format reader beside its floor, in one run: builds reader_bench
# (Release), runs its benchmarks interleaved with repetitions, and prints the
# medians, MB/s, values/s and the reader's ratio to the floor.
#
#   run_reader_bench.sh [REPETITIONS]        (default 30)
# KELDORAN_BENCH_BUILD names the build directory (default build-bench).
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench_dir")
build=${KELDORAN_BENCH_BUILD:-$root/build-bench}
repetitions=${1:-30}

source "$bench_dir/ensure_tools.sh"
ensure_tools "${build_tools[@]}"
build_release "$build" reader_bench

out="$build/reader_bench.json"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/reader_bench" \
  --benchmark_repetitions="$repetitions" --benchmark_min_time=0.1 \
  --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json >/dev/null
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$out" <<'PY'
import json
import sys

with open(sys.argv[1]) as f:
    report = json.load(f)
medians = {b["run_name"].removesuffix("/real_time"): b
           for b in report["benchmarks"]
           if b.get("aggregate_name") == "median"}
cvs = {b["run_name"].removesuffix("/real_time"): b["real_time"]
       for b in report["benchmarks"]
       if b.get("aggregate_name") == "cv"}

def ms(b, key):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b[key] * scale

print(f"{'median of ' + str(next(iter(medians.values()))['repetitions']) + ' runs':<24}"
      f"{'wall ms':>9}{'cpu ms':>9}{'cv':>7}{'MB/s':>9}{'Mvalues/s':>11}")
for name, b in medians.items():
    wall = ms(b, "real_time")
    print(f"{name:<24}{wall:9.2f}{ms(b, 'cpu_time'):9.2f}{cvs[name] * 100:6.1f}%"
          f"{b['bytes_per_second'] / 1e6:9.0f}{b['values/s'] / 1e6:11.1f}")

reader = medians["free_reader"]
print()
for floor in ("line_scan_floor/8192", "line_scan_floor/65536"):
    f = medians[floor]
    print(f"free_reader / {floor:<22} wall {ms(reader, 'real_time') / ms(f, 'real_time'):5.2f}x"
          f"   cpu {ms(reader, 'cpu_time') / ms(f, 'cpu_time'):5.2f}x")
print("target: free_reader within 3x of the floor with the reader's block size (8192)")
PY
