#!/usr/bin/env bash
# The whole program on a full-size input (800 cells, 20 reaches, 4 sets,
# about 22 MB of RF.TXT), timed with hyperfine in one run beside the floor (a
# memchr line scan of the same RF.TXT) and the baseline (the same sums with
# iostream). Prints medians, ratios, MB/s of RF.TXT and peak memory.
#
#   run_full_bench.sh [RUNS]        (default 30)
# KELDORAN_BENCH_BUILD names the build directory (default build-bench); the
# summary is kept there as full_bench.txt. KELDORAN_COMPARE may name
# another build of the program (an older one, say), timed in the same run as
# "keldoran_compare".
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench_dir")
build=${KELDORAN_BENCH_BUILD:-$root/build-bench}
runs=${1:-30}

# shellcheck source=bench/ensure_tools.sh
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
if [[ -n ${KELDORAN_COMPARE:-} ]]; then  # timed next to the program
  names=(keldoran keldoran_compare "${names[@]:1}")
  commands=("${commands[0]}" "$KELDORAN_COMPARE" "${commands[@]:1}")
fi
hyperfine_commands=()
for i in "${!names[@]}"; do hyperfine_commands+=(-n "${names[i]}" "${commands[i]}"); done

# Rounds of a few runs of every command, so that a change in the machine's
# load during the run falls on all of them alike.
rounds=10
runs_per_round=$(((runs + rounds - 1) / rounds))
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
  hyperfine -N --style none --warmup 1 --runs "$runs_per_round" \
    --export-json "$work/round$round.json" "${hyperfine_commands[@]}"
done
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

python3 "$bench_dir/summarise_full_bench.py" "$(stat -c %s RF.TXT)" "$work/peaks" "$work"/round*.json \
  | tee "$build/full_bench.txt"
