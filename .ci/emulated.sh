#!/usr/bin/env bash
# Linux builds for other processors: cross-compiles the 32-bit x86 (i686,
# SSE2 arithmetic) and the 64-bit ARM (aarch64) program with its unit tests,
# statically linked, and runs them under qemu user emulation: the unit tests
# (the sampled checks; the exhaustive and fuzz work stays native) and, when
# E2E_TESTS is given, the whole end-to-end suite against each program.
#
# Run from the repository root, as root (it installs what is missing and
# tells the kernel to start these programs with qemu):
#   bash .ci/emulated.sh [E2E_TESTS [TARGET...]]
# E2E_TESTS is the Linux build's end-to-end test binary ("" for none);
# TARGET is i686 or aarch64, both when none is named. Where the machine
# cannot start programs for another processor (no binfmt_misc, as in an
# unprivileged container), the stage says so and is skipped.
set -euo pipefail
e2e_tests=${1:-}
targets=("${@:2}")
((${#targets[@]} > 0)) || targets=(i686 aarch64)
declare -A compiler=([i686]=i686-linux-gnu-g++ [aarch64]=aarch64-linux-gnu-g++)
for target in "${targets[@]}"; do
  [[ -n ${compiler[$target]:-} ]] || { echo "unknown target: $target (i686 or aarch64)" >&2; exit 2; }
done

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
stage_start=$(now)

# Debian's g++-multilib (for g++ -m32) conflicts with every cross compiler,
# so the 32-bit x86 build uses the i686 cross compiler too.
packages=(cmake ninja-build googletest qemu-user-static g++-i686-linux-gnu g++-aarch64-linux-gnu)
bash scripts/install-packages.sh "${packages[@]}"
echo "== packages ready after $(elapsed "$stage_start" "$(now)") s"

skip() {
  echo "== emulated builds SKIPPED: $*"
  exit 0
}

# --- The kernel hands each target's programs to qemu (binfmt_misc). -------
binfmt=/proc/sys/fs/binfmt_misc
if [[ ! -e $binfmt/register ]]; then
  mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
    skip "binfmt_misc is not mounted and this machine does not let it be mounted"
fi
if [[ $(cat "$binfmt/status") != enabled ]]; then
  echo 1 >"$binfmt/status" 2>/dev/null || skip "binfmt_misc is disabled and cannot be enabled here"
fi

register() {  # register NAME RULE: unless the kernel already has a rule NAME
  local name=$1 rule=$2
  if [[ -e $binfmt/$name ]]; then
    [[ $(head -n 1 "$binfmt/$name") == enabled ]] || echo 1 >"$binfmt/$name" 2>/dev/null ||
      skip "the kernel's rule $name is disabled and cannot be enabled here"
    return
  fi
  echo "== registering $name with binfmt_misc"
  printf '%s' "$rule" >"$binfmt/register" 2>/dev/null || skip "the kernel refused the rule $name"
}
# Debian's own rule for aarch64, as its service would register it at boot.
register qemu-aarch64 "$(cat /usr/lib/binfmt.d/qemu-aarch64.conf)"
# 32-bit x86 ELF executables (static or position-independent). F: the kernel
# opens qemu now, so the rule also holds inside other mount namespaces.
register qemu-i386 ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A one-line static program per target shows the kernel starts it.
for target in "${targets[@]}"; do
  echo 'int main() { return 7; }' >"$scratch/probe.cpp"
  "${compiler[$target]}" -static -o "$scratch/probe-$target" "$scratch/probe.cpp"
  status=0
  "$scratch/probe-$target" 2>/dev/null || status=$?
  [[ $status -eq 7 ]] || skip "this machine does not start $target programs (status $status)"
done

# Before each death test GoogleTest counts the process's threads, which it
# cannot do under qemu; that warning (and the empty line after it) says
# nothing about the program, so it is left out of the log.
quiet_thread_warning() {
  awk '/Google Test couldn.t detect the number of threads/ { drop = 1; next }
       drop && $0 == "" { drop = 0; next }
       { drop = 0; print }'
}

build_target() {  # build_target TARGET
  local target=$1 toolchain=$PWD/cmake/linux-$1.cmake
  local gtest=build-$1-gtest dir=build-$1
  if [[ ! -e $gtest/prefix/lib/cmake/GTest/GTestConfig.cmake ]]; then
    cmake -S /usr/src/googletest -B "$gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$PWD/$gtest/prefix" \
      >"$scratch/gtest-$target.log" 2>&1 || { cat "$scratch/gtest-$target.log"; return 1; }
    cmake --build "$gtest" -j2 >>"$scratch/gtest-$target.log" 2>&1 &&
      cmake --install "$gtest" >>"$scratch/gtest-$target.log" 2>&1 ||
      { cat "$scratch/gtest-$target.log"; return 1; }
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DGTest_DIR="$PWD/$gtest/prefix/lib/cmake/GTest" >"$scratch/configure-$target.log" 2>&1 ||
    { cat "$scratch/configure-$target.log"; return 1; }
  # The end-to-end tests are the Linux build's; only the program and the
  # unit tests are built for the target.
  cmake --build "$dir" -j2 --target keldoran unit_tests
}

declare -A took
for target in "${targets[@]}"; do
  start=$(now)
  echo "== $target: building GoogleTest, the program and the unit tests"
  build_target "$target"
  echo "== $target: unit tests under qemu"
  build-$target/tests/unit_tests --gtest_brief=1 </dev/null 2>&1 | quiet_thread_warning
  if [[ -n $e2e_tests ]]; then
    echo "== $target: end-to-end tests against build-$target/keldoran under qemu"
    KELDORAN_E2E_PROGRAM=$PWD/build-$target/keldoran "$e2e_tests" --gtest_brief=1 </dev/null
  fi
  took[$target]=$(elapsed "$start" "$(now)")
  echo "== $target took ${took[$target]} s"
done
summary=()
for target in "${targets[@]}"; do summary+=("$target ${took[$target]} s,"); done
echo "== emulated builds and tests: ${summary[*]} $(elapsed "$stage_start" "$(now)") s in all"
