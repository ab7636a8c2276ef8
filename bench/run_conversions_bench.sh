#!/usr/bin/env bash
# The decimal conversions beside the standard library, in one run: builds
# conversions_bench (Release), runs it with repetitions in random interleaving,
# and prints the median ns per value and the ratios to the baselines.
#
#   run_conversions_bench.sh [REPETITIONS]        (default 15)
# KELDORAN_BENCH_BUILD names the build directory (default build-bench).
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench_dir")
build=${KELDORAN_BENCH_BUILD:-$root/build-bench}
repetitions=${1:-15}

source "$bench_dir/ensure_tools.sh"
ensure_tools "${build_tools[@]}"
build_release "$build" conversions_bench

out="$build/conversions_bench.json"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/conversions_bench" \
  --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json >/dev/null
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$out" <<'PY'
import json
import sys

with open(sys.argv[1]) as f:
    report = json.load(f)
medians = {b["run_name"]: b for b in report["benchmarks"] if b.get("aggregate_name") == "median"}
cvs = {b["run_name"]: b["cpu_time"] for b in report["benchmarks"] if b.get("aggregate_name") == "cv"}

def ns(name, key="cpu_time"):
    b = medians[name]
    return b[key] * {"ns": 1.0, "us": 1e3, "ms": 1e6}[b["time_unit"]]

runs = next(iter(medians.values()))["repetitions"]
print(f"{'median of ' + str(runs) + ' runs':<40}{'cpu ns':>9}{'wall ns':>9}{'cv':>7}")
for name in sorted(medians):
    b = medians[name]
    label = f" ({b['label']})" if b.get("label") else ""
    print(f"{name + label:<40}{ns(name):9.2f}{ns(name, 'real_time'):9.2f}{cvs[name] * 100:6.1f}%")

print()
print("ratios of median cpu time per value")
styles = {0: "0.1234568E+02", 1: "12.5", 2: "-3.25E-4"}
for arg, style in styles.items():
    ours = ns(f"BM_text_to_real32/{arg}")
    print(f"  text_to_real32 / from_chars<float>   {ours / ns(f'BM_from_chars_float/{arg}'):5.2f}x"
          f"   strtof / text_to_real32   {ns(f'BM_strtof/{arg}') / ours:5.2f}x   ({style})")
digits = ns("BM_real32_to_digits_4")
print(f"  to_chars(scientific, 3) / real32_to_digits   {ns('BM_to_chars_scientific_3') / digits:5.2f}x")
print(f"  snprintf(%.3E) / real32_to_digits            {ns('BM_snprintf_3E') / digits:5.2f}x")
print("targets: text_to_real32 within 1.5x of from_chars and 3x faster than strtof;")
print("         real32_to_digits at least as fast as to_chars and 5x faster than snprintf")
PY
