#!/usr/bin/env bash
# The cost per RF value as models grow: the program on the full-size input
# (800 cells, 450 periods, 4 sets) and on models of other shapes, each timed
# with hyperfine in one run beside its check (keldoran --check with the same
# options) and the 1 MiB line scan of the same RF.TXT (the floor: reading
# the file and finding its lines, nothing else). Prints per shape and
# spelling the median wall and CPU time, RF values per second, MB/s of
# RF.TXT, peak memory, nanoseconds per value and its ratio to the full-size
# input's, the ratio to the line scan, and the check's time, its ratio to
# the run's and its peak memory.
#
#   run_shapes_bench.sh [RUNS]      (default 5)
# KELDORAN_SHAPES lists the shapes as CELLS:PERIODS:SETS:REACHES (default
# "800:450:4:20 50000:3650:2:500", the second about 5.5 GB in the model
# spelling); KELDORAN_SPELLINGS the spellings (default "model comma").
# A shape other than the full-size input runs with --periods, --cells and
# --reaches. Large models are written with generate_input.py's record pool
# (KELDORAN_RECORD_POOL records, default 64), one at a time into
# KELDORAN_BENCH_WORK (default a folder under /var/tmp), and removed after
# their timing. The summary is kept in the build directory as shapes_bench.txt.
# Beside the program as it runs (one thread per processor) it times it with
# --threads 1 ("keldoran_one"), and KELDORAN_COMPARE may name another build
# of the program (an older one, say), timed in the same run as
# "keldoran_compare". After writing a model it waits up to
# KELDORAN_SETTLE_TRIES times 10 s (default 30) for the load to fall below 0.5.
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench_dir")
build=${KELDORAN_BENCH_BUILD:-$root/build-bench}
runs=${1:-5}
read -r -a shapes <<<"${KELDORAN_SHAPES:-800:450:4:20 50000:3650:2:500}"
read -r -a spellings <<<"${KELDORAN_SPELLINGS:-model comma}"
pool=${KELDORAN_RECORD_POOL:-64}

# shellcheck source=bench/ensure_tools.sh
source "$bench_dir/ensure_tools.sh"
ensure_tools "${build_tools[@]}" hyperfine=hyperfine /usr/bin/time=time
build_release "$build" keldoran line_scan

work=$(mktemp -d "${KELDORAN_BENCH_WORK:-/var/tmp}/keldoran-shapes.XXXXXX")
trap 'rm -rf "$work"' EXIT
results=$work/results
mkdir -p "$results"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for shape in "${shapes[@]}"; do
  IFS=: read -r cells periods sets reaches <<<"$shape"
  options=()
  if [[ $shape != 800:450:4:20 ]]; then
    options=(--periods "$periods" --cells "$cells" --reaches "$reaches")
  fi
  for spelling in "${spellings[@]}"; do
    name=${cells}x${periods}x${sets}-$spelling
    dir=$work/$name
    pool_option=()
    if ((cells * periods * sets > 5000000)); then pool_option=(--record-pool "$pool"); fi
    start=$(date +%s)
    python3 "$bench_dir/generate_input.py" "$dir" --cells "$cells" --periods "$periods" --sets "$sets" \
      --reaches "$reaches" --spelling "$spelling" "${pool_option[@]}"
    bytes=$(stat -c %s "$dir/RF.TXT")
    echo "$name: RF.TXT of $bytes bytes written in $(($(date +%s) - start)) s"
    # Writing the file loads the machine: let it settle before the timing.
    for _ in $(seq "${KELDORAN_SETTLE_TRIES:-30}"); do
      awk '{ exit !($1 < 0.5) }' /proc/loadavg && break
      sleep 10
    done
    echo "$name: load when timed: $(cut -d' ' -f1-3 /proc/loadavg)"
    compare=()
    if [[ -n ${KELDORAN_COMPARE:-} ]]; then compare=(-n keldoran_compare "$KELDORAN_COMPARE ${options[*]}"); fi
    # The check ends with status 1 where it has warnings: every command is
    # timed whatever its status, and the run's is looked at first.
    (cd "$dir" && "$build/keldoran" "${options[@]}" >/dev/null)
    (cd "$dir" && hyperfine -N -i --style basic --warmup 1 --runs "$runs" \
      --export-json "$results/$name.json" \
      -n keldoran "$build/keldoran ${options[*]}" \
      -n keldoran_one "$build/keldoran ${options[*]} --threads 1" \
      "${compare[@]}" \
      -n "keldoran --check" "$build/keldoran --check ${options[*]}" \
      -n "line_scan 1048576" "$build/bench/line_scan RF.TXT 1048576")
    (cd "$dir" && /usr/bin/time -f %M -o "$results/$name.rss" "$build/keldoran" "${options[@]}" >/dev/null)
    (cd "$dir" && /usr/bin/time -f %M -o "$results/$name.check.rss" "$build/keldoran" --check "${options[@]}" \
      >/dev/null) || true
    # The tables the run wrote, for the memory bound (4 bytes per value).
    printf '%s %s %s %s %s\n' "$bytes" "$cells" "$periods" "$sets" "$reaches" >"$results/$name.shape"
    rm -rf "$dir"
  done
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$results" <<'PY' | tee "$build/shapes_bench.txt"
import glob, json, os, statistics, sys

results = sys.argv[1]
rows = []
for path in sorted(glob.glob(os.path.join(results, "*.json"))):
    name = os.path.basename(path)[:-5]
    with open(path) as f:
        found = {r["command"]: r for r in json.load(f)["results"]}
    with open(os.path.join(results, name + ".shape")) as f:
        size, cells, periods, sets, reaches = map(int, f.read().split())
    with open(os.path.join(results, name + ".rss")) as f:
        peak_kib = int(f.read().split()[-1])
    with open(os.path.join(results, name + ".check.rss")) as f:
        check_peak_kib = int(f.read().split()[-1])
    scan = statistics.median(found["line_scan 1048576"]["times"])
    run_wall = statistics.median(found["keldoran"]["times"])
    values = cells * periods * sets
    tables_mib = 4 * reaches * periods * 4 / 2**20
    peaks = {"keldoran": peak_kib, "keldoran --check": check_peak_kib}
    for command in ("keldoran", "keldoran_one", "keldoran_compare", "keldoran --check"):
        if command not in found:
            continue
        run = found[command]
        wall = statistics.median(run["times"])
        cpu = run["user"] + run["system"]  # hyperfine keeps their means only
        rows.append((name, command, size, values, wall, cpu, scan, peaks.get(command), tables_mib, wall / run_wall))
base = {}
for name, command, size, values, wall, *_ in rows:
    if name.startswith("800x450x4-"):
        base[(name.split("-", 1)[1], command)] = wall / values
print(f"{'model':24} {'command':17} {'RF.TXT MB':>10} {'values':>11} {'wall s':>7} {'CPU s':>7} {'CPU/wall':>8} "
      f"{'Mvalues/s':>10} {'MB/s':>7} {'ns/value':>9} {'vs 800x450':>10} {'scan s':>7} {'x scan':>7} {'x run':>6} "
      f"{'peak MiB':>9} {'tables MiB':>10}")
for name, command, size, values, wall, cpu, scan, peak_kib, tables_mib, of_run in rows:
    spelling = name.split("-", 1)[1]
    per_value = wall / values
    ratio = per_value / base[(spelling, command)] if (spelling, command) in base else float("nan")
    peak = f"{peak_kib / 1024:9.1f}" if peak_kib is not None else f"{'':9}"
    print(f"{name:24} {command:17} {size / 1e6:10.1f} {values:11d} {wall:7.3f} {cpu:7.3f} {cpu / wall:8.2f} "
          f"{values / wall / 1e6:10.1f} {size / wall / 1e6:7.1f} {per_value * 1e9:9.2f} {ratio:10.2f} {scan:7.3f} "
          f"{wall / scan:7.2f} {of_run:6.2f} {peak} {tables_mib:10.1f}")
PY
