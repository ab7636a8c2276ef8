# shellcheck shell=bash
# Sourced by the bench scripts: installs what a timing run needs and is
# missing (Debian packages, through scripts/install-packages.sh).
#
#   ensure_tools COMMAND=PACKAGE... [PACKAGE...]
# A COMMAND=PACKAGE pair installs PACKAGE when COMMAND is not found (an
# absolute COMMAND is tested as a file); a bare PACKAGE is installed when
# dpkg does not list it.
ensure_tools() {
  local missing=() wanted command package
  for wanted in "$@"; do
    if [[ $wanted == *=* ]]; then
      command=${wanted%%=*}
      package=${wanted#*=}
      if [[ $command == /* ]]; then
        [[ -x $command ]] || missing+=("$package")
      else
        command -v "$command" >/dev/null 2>&1 || missing+=("$package")
      fi
    else
      dpkg -s "$wanted" >/dev/null 2>&1 || missing+=("$wanted")
    fi
  done
  if ((${#missing[@]} > 0)); then
    bash "$(dirname "${BASH_SOURCE[0]}")/../scripts/install-packages.sh" "${missing[@]}" >&2
  fi
}

# The Release build with the benchmarks, in $1, of the given targets.
build_release() {
  local build=$1 root
  shift
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELDORAN_BENCH=ON >&2
  cmake --build "$build" -j2 --target "$@" >&2
}

# The tools and libraries every Release build with the benchmarks needs.
# shellcheck disable=SC2034  # used by the scripts that source this file
build_tools=("cmake=cmake" "ninja=ninja-build" "g++=g++" "python3=python3" libbenchmark-dev libgtest-dev)
