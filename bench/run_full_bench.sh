#!/usr/bin/env bash
# The whole program on a full-size input (800 cells, 20 reaches, 4 sets,
# about 22 MB of RF.TXT), timed with hyperfine in one run beside the floor (a
# memchr line scan of the same RF.TXT) and the baseline (the same sums with
# iostream). Prints medians, ratios, MB/s of RF.TXT and peak memory.
#
#   run_full_bench.sh [RUNS]        (default 20)
# KELDORAN_BENCH_BUILD names the build directory (default build-bench); the
# hyperfine JSON is kept there as full_bench.json.
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench_dir")
build=${KELDORAN_BENCH_BUILD:-$root/build-bench}
runs=${1:-20}

source "$bench_dir/ensure_tools.sh"
ensure_tools "${build_tools[@]}" hyperfine=hyperfine /usr/bin/time=time
build_release "$build" keldoran line_scan iostream_baseline

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$bench_dir/generate_input.py" "$work"
cd "$work"

# hyperfine's names and commands; the commands are split at blanks.
names=(keldoran "line_scan 8192" "line_scan 65536" iostream_baseline)
commands=("$build/keldoran" "$build/bench/line_scan RF.TXT 8192" "$build/bench/line_scan RF.TXT 65536"
  "$build/bench/iostream_baseline")
hyperfine_commands=()
for i in "${!names[@]}"; do hyperfine_commands+=(-n "${names[i]}" "${commands[i]}"); done

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --style basic --warmup 3 --runs "$runs" --export-json "$build/full_bench.json" "${hyperfine_commands[@]}"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

# Peak resident memory: the largest of three runs of each command.
for i in "${!names[@]}"; do
  peak=0
  for _ in 1 2 3; do
    # shellcheck disable=SC2086  # split into the program and its arguments
    /usr/bin/time -f %M -o "$work/rss" ${commands[i]} >/dev/null
    kib=$(tail -n 1 "$work/rss")
    if ((kib > peak)); then peak=$kib; fi
  done
  printf '%s\t%s\n' "${names[i]}" "$peak" >>"$work/peaks"
done

python3 - "$build/full_bench.json" "$work/peaks" "$(stat -c %s RF.TXT)" <<'PY'
import json
import sys

with open(sys.argv[1]) as f:
    results = {r["command"]: r for r in json.load(f)["results"]}
with open(sys.argv[2]) as f:
    peaks = dict(line.rstrip("\n").split("\t") for line in f)
rf_bytes = int(sys.argv[3])

print(f"\nRF.TXT: {rf_bytes / 1e6:.1f} MB; median of {len(results['keldoran']['times'])} runs each")
print(f"{'command':<20}{'median ms':>10}{'min ms':>9}{'cpu ms':>9}{'MB/s':>8}{'peak MiB':>10}")
for name, r in results.items():
    median = r["median"]
    cpu = r["user"] + r["system"]  # hyperfine keeps only their means
    print(f"{name:<20}{median * 1e3:10.1f}{r['min'] * 1e3:9.1f}{cpu * 1e3:9.1f}{rf_bytes / 1e6 / median:8.0f}"
          f"{int(peaks[name]) / 1024:10.1f}")

def cpu(name):
    return results[name]["user"] + results[name]["system"]

program = results["keldoran"]["median"]
print("\nratios of medians (of mean cpu times)")
for floor in ("line_scan 8192", "line_scan 65536"):
    print(f"keldoran / {floor:<17} {program / results[floor]['median']:6.2f}x ({cpu('keldoran') / cpu(floor):5.2f}x)"
          "   target: at most 4x")
print(f"iostream_baseline / keldoran  {results['iostream_baseline']['median'] / program:6.2f}x"
      f" ({cpu('iostream_baseline') / cpu('keldoran'):5.2f}x)   target: at least 6x")
print(f"keldoran peak memory          {int(peaks['keldoran']) / 1024:6.1f} MiB (target: under 16 MB)")
PY
