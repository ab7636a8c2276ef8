# Sourced by the Windows stages (.ci/windows.sh, .ci/windows32.sh), from the
# repository root: timing, and one cross build with a mingw-w64 toolchain file.

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

build() {  # build DIR TOOLCHAIN [SOURCE [TARGET]]
  local dir=$1 toolchain=$2 source=${3:-.} target=${4:-all}
  local start
  start=$(now)
  mkdir -p "$dir"
  cmake -S "$source" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$toolchain" \
    -DKELDORAN_TESTS=OFF >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j2 --target "$target"
  echo "== $dir built in $(elapsed "$start" "$(now)") s"
}
