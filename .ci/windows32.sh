#!/usr/bin/env bash
# The 32-bit Windows program on its own platform: built with mingw-w64, then
# tested under wine's 32-bit side inside a Debian amd64 virtual machine
# (.ci/windows32-guest.sh), since this machine's kernel does not start 32-bit
# programs. The guest runs .ci/wine-tests.sh, as .ci/windows.sh does for the
# 64-bit program here: the platform layer's test, control-C, and the whole
# end-to-end suite with the program's test build for the fault cases.
#
# The guest's disk is made once and kept in build-vm/, in a folder named after
# the hash of .ci/windows32-guest.sh; each run boots it from a snapshot. The
# checkout is shared with the guest read-only at the same path, so the Linux
# end-to-end test binary finds the programs and the example where it was
# built to; the results come back through a second, writable shared folder.
#
# Run from the repository root, as root (it installs what is missing):
#   bash .ci/windows32.sh E2E_TESTS
# E2E_TESTS is the Linux build's end-to-end test binary. Where the machine
# cannot run a guest, the stage says so and is skipped.
set -euo pipefail
[[ $# -eq 1 ]] || { sed -n '2,18p' "$0" >&2; exit 2; }
e2e_tests=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$PWD

. .ci/mingw-build.sh
stage_start=$(now)

skip() {
  echo "== windows32 SKIPPED: $*"
  exit 0
}

[[ $(id -u) -eq 0 ]] || skip "making the guest's disk needs root"
packages=(cmake make g++-mingw-w64-i686-win32 qemu-system-x86 debootstrap e2fsprogs)
bash scripts/install-packages.sh "${packages[@]}"

# qemu must be able to set up the machine: TCG and the guest's memory.
printf 'quit\n' | timeout 60 qemu-system-x86_64 -machine pc -accel tcg -cpu Westmere -m 2048 \
  -nodefaults -display none -monitor stdio -S >/dev/null 2>&1 ||
  skip "qemu-system-x86_64 cannot set up a virtual machine here"

guest=build-vm/guest-$(sha256sum .ci/windows32-guest.sh | cut -c1-16)
if [[ ! -e $guest/ready ]]; then
  mkdir -p build-vm
  free_kb=$(df -Pk build-vm | awk 'NR == 2 { print $4 }')
  ((free_kb > 8 * 1024 * 1024)) || skip "making the guest's disk needs 8 GB free in build-vm/"
  # An older guest's disk is 2 GB or more.
  find build-vm -mindepth 1 -maxdepth 1 -name 'guest-*' ! -path "$guest*" -exec rm -rf {} +
  echo "== making the guest in $guest"
  start=$(now)
  bash .ci/windows32-guest.sh image "$guest"
  echo "== guest made in $(elapsed "$start" "$(now)") s"
fi

echo "== building the 32-bit Windows programs"
build build-win32 mingw-w64-i686.cmake
# The test build, whose file calls can be made to fail.
cmake --build build-win32 -j2 --target keldoran_faulty
build build-win-platform32 mingw-w64-i686.cmake tests/platform_win32 platform_win32_test
for exe in build-win32/keldoran.exe build-win32/keldoran_faulty.exe build-win-platform32/platform_win32_test.exe; do
  i686-w64-mingw32-objdump -f "$exe" | grep -q 'file format pei-i386' || { echo "$exe is not a 32-bit program"; exit 1; }
done

job=$root/build-vm/job
rm -rf "$job"
mkdir -p "$job"
cat >"$job/job.sh" <<EOF
root='$root'
mkdir -p "\$root"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,ro shared "\$root" || exit 1
# wine reads a program's sections with one read each, which a shared folder
# may answer short (at its message size): the programs run from copies.
mkdir /tmp/programs /tmp/platform
cp "\$root/build-win32/keldoran.exe" "\$root/build-win32/keldoran_faulty.exe" /tmp/programs/
cp "\$root/build-win-platform32/platform_win32_test.exe" /tmp/platform/
cp '$e2e_tests' /tmp/e2e_tests
# Through a pipe: on the console wine would add terminal control sequences.
# The pipe ends when the wine server, which the tests keep up, and its
# helper processes have ended too.
{
  bash "\$root/.ci/wine-tests.sh" /usr/bin/wine /usr/bin/wineserver /tmp/programs /tmp/platform /tmp/e2e_tests
  echo \$? >/job/status
  /usr/bin/wineserver -k
} 2>&1 | cat
EOF
echo "== booting the guest: the tests under wine, 32-bit"
start=$(now)
bash .ci/windows32-guest.sh boot "$guest" "$job" 2400 "$root"
echo "== the guest ran for $(elapsed "$start" "$(now)") s"
status=$(cat "$job/status" 2>/dev/null || echo "none")
rm -rf "$job"
if [[ $status != 0 ]]; then
  echo "windows32: FAILED: the tests in the guest ended with status $status"
  exit 1
fi
echo "== windows32: passed in $(elapsed "$stage_start" "$(now)") s"
