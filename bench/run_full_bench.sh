#!/usr/bin/env bash
# The whole program on full-size inputs (800 cells, 20 reaches, 4 sets, 1.44
# million RF values) in every spelling of RF.TXT that generate_input.py
# writes, each timed with hyperfine in one run beside its check
# (keldoran --check), the program with --budget, the floor (a memchr line
# scan of the same RF.TXT in 8 KiB and 1 MiB blocks) and the baseline (the
# same sums with iostream). Prints per spelling medians, CPU time over wall
# time, MB/s of RF.TXT, values per second and peak memory, the ratios, the
# cost of --budget, and the cost per value of a record on one line against
# the same values ten to a line.
#
#   run_full_bench.sh [RUNS]        (default 30)
# KELDORAN_BENCH_BUILD names the build directory (default build-bench); the
# summary is kept there as full_bench.txt. KELDORAN_SPELLINGS may list the
# spellings to time (default: all). KELDORAN_COMPARE may name another build
# of the program (an older one, say), timed in the same run as
# "keldoran_compare", its check and its run with --budget
# ("keldoran_compare_budget") beside it; its tables, console output,
# reports and exit status are compared with this build's on every input
# first, and so are the two checks' reports and the two BUDGET.CSV files.
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench_dir")
build=${KELDORAN_BENCH_BUILD:-$root/build-bench}
runs=${1:-30}
read -r -a spellings <<<"${KELDORAN_SPELLINGS:-model model_line comma comma_ten comma_blank blank tab mixed}"

# shellcheck source=bench/ensure_tools.sh
source "$bench_dir/ensure_tools.sh"
ensure_tools "${build_tools[@]}" hyperfine=hyperfine /usr/bin/time=time
build_release "$build" keldoran line_scan iostream_baseline

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for spelling in "${spellings[@]}"; do
  python3 "$bench_dir/generate_input.py" "$work/$spelling" --spelling "$spelling"
  stat -c %s "$work/$spelling/RF.TXT" >"$work/$spelling/rf_bytes"
done

# hyperfine's names and commands; the commands are split at blanks.
# keldoran_budget is the program with --budget, whose cost is measured
# against the plain run's.
names=(keldoran "keldoran --check" keldoran_budget "line_scan 8192" "line_scan 1048576" iostream_baseline)
commands=("$build/keldoran" "$build/keldoran --check" "$build/keldoran --budget" "$build/bench/line_scan RF.TXT 8192"
  "$build/bench/line_scan RF.TXT 1048576" "$build/bench/iostream_baseline")
if [[ -n ${KELDORAN_COMPARE:-} ]]; then  # timed next to the program
  names=(keldoran keldoran_compare "keldoran --check" "keldoran_compare --check" keldoran_budget keldoran_compare_budget
    "${names[@]:3}")
  commands=("${commands[0]}" "$KELDORAN_COMPARE" "${commands[1]}" "$KELDORAN_COMPARE --check" "${commands[2]}"
    "$KELDORAN_COMPARE --budget" "${commands[@]:3}")
fi
hyperfine_commands=()
for i in "${!names[@]}"; do hyperfine_commands+=(-n "${names[i]}" "${commands[i]}"); done

# The two builds must write the same bytes and end the same way.
#   same_run DIRECTORY PROGRAM_A PROGRAM_B
same_run() {
  local dir=$1 side file result=same
  local -A programs=([a]=$2 [b]=$3)
  for side in a b; do
    mkdir -p "$dir/$side"
    (
      cd "$dir"
      rm -f FROM?.TXT TO.TXT BUDGET.CSV
      status=0
      # shellcheck disable=SC2086  # split into the program and its arguments
      ${programs[$side]} >"$side/out" 2>"$side/err" || status=$?
      echo "$status" >"$side/status"
      for file in FROM1.TXT FROM2.TXT FROM3.TXT TO.TXT BUDGET.CSV; do
        if [[ -e $file ]]; then mv "$file" "$side/"; fi
      done
    )
  done
  for file in out err status FROM1.TXT FROM2.TXT FROM3.TXT TO.TXT BUDGET.CSV; do
    if [[ -e $dir/a/$file || -e $dir/b/$file ]] && ! cmp -s "$dir/a/$file" "$dir/b/$file"; then
      result="DIFFERENT ($file)"
    fi
  done
  rm -rf "$dir/a" "$dir/b"
  echo "$result"
}
if [[ -n ${KELDORAN_COMPARE:-} ]]; then
  for spelling in "${spellings[@]}"; do
    echo "$spelling: keldoran and keldoran_compare: $(same_run "$work/$spelling" "$build/keldoran" "$KELDORAN_COMPARE")"
    echo "$spelling: their checks: $(same_run "$work/$spelling" "$build/keldoran --check" "$KELDORAN_COMPARE --check")"
    echo "$spelling: their budget runs: $(same_run "$work/$spelling" "$build/keldoran --budget" "$KELDORAN_COMPARE --budget")"
  done
fi
# The check ends with status 1 where it has warnings (the mixed spelling's
# commas), so hyperfine times every command whatever its status; the run's
# own status is looked at here.
for spelling in "${spellings[@]}"; do
  (cd "$work/$spelling" && "$build/keldoran" >/dev/null) || {
    echo "$spelling: keldoran ends with status $?" >&2
    exit 1
  }
  rm -f "$work/$spelling"/FROM?.TXT "$work/$spelling/TO.TXT"
done

# Rounds of a few runs of every command on every input, so that a change in
# the machine's load during the run falls on all of them alike.
rounds=10
runs_per_round=$(((runs + rounds - 1) / rounds))
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
  for spelling in "${spellings[@]}"; do
    (cd "$work/$spelling" && hyperfine -N -i --style none --warmup 1 --runs "$runs_per_round" \
      --export-json "$work/$spelling/round$round.json" "${hyperfine_commands[@]}")
  done
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

# Peak resident memory: the largest of two runs of each command.
for spelling in "${spellings[@]}"; do
  for i in "${!names[@]}"; do
    peak=0
    for _ in 1 2; do
      # shellcheck disable=SC2086  # split into the program and its arguments
      (cd "$work/$spelling" && /usr/bin/time -f %M -o "$work/rss" ${commands[i]} >/dev/null) || true
      kib=$(tail -n 1 "$work/rss")
      if ((kib > peak)); then peak=$kib; fi
    done
    printf '%s\t%s\n' "${names[i]}" "$peak" >>"$work/$spelling/peaks"
  done
done

python3 "$bench_dir/summarise_full_bench.py" "$work" "${spellings[@]}" | tee "$build/full_bench.txt"
