#!/usr/bin/env bash
# The virtual machine the 32-bit Windows program is tested in: a Debian amd64
# guest (whose kernel, unlike this machine's, starts 32-bit programs) with
# wine and a 32-bit wine prefix made once, a 32-bit Windows as the program
# knows it, run in qemu's full-system emulation.
#
#   bash .ci/windows32-guest.sh image DIR
#       makes the guest in DIR (vmlinuz, initrd.img, root.ext4), unless DIR
#       holds one already. DIR should be named after this file's hash: a
#       change here makes another guest.
#   bash .ci/windows32-guest.sh boot DIR JOB SECONDS [SHARED]
#       boots the guest of DIR, which runs JOB/job.sh and powers off. JOB is
#       shared with the guest read-write (tag "job"), SHARED, when given,
#       read-only (tag "shared"). The guest's own disk is left as it was.
#       Fails when the guest has not powered off after SECONDS.
#
# The guest's first process is the script /sbin/job-init below: it mounts the
# file systems a program needs, mounts JOB on /job, runs /job/job.sh with its
# output on the serial console (standard output here) and powers off. Should
# the job hang, the time limit stops qemu; should the init script end, the
# kernel panics, reboots and qemu, told not to reboot, exits.
#
# Run as root: debootstrap, chroot and mkfs need it.
set -euo pipefail

# The guest runs the Linux end-to-end tests built here, so it runs this
# machine's Debian release.
release() { (. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}"); }

# The Debian mirror this machine's apt uses for the release's main component.
mirror() {
  local site
  site=$(apt-cache policy 2>/dev/null |
    awk -v suite="$(release)/main" '$3 == suite && $4 == "amd64" { print $2; exit }')
  echo "${site:-http://deb.debian.org/debian}"
}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

# PID 1 of the guest.
write_init() {  # write_init PATH
  cat >"$1" <<'EOF'
#!/bin/sh
PATH=/usr/sbin:/usr/bin:/sbin:/bin
export PATH
# The initramfs has moved /proc, /sys, /dev and /run here already.
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sysfs /sys
mountpoint -q /dev || mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs -o size=1g tmpfs /tmp
hostname guest
modprobe 9pnet_virtio
modprobe 9p
mkdir -p /job
if mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 job /job; then
  (cd /job && HOME=/root sh /job/job.sh </dev/null)
  echo "guest: job.sh ended with status $?"
else
  echo "guest: the shared folder 'job' cannot be mounted"
fi
umount /job 2>/dev/null
# Read-only before the power goes: the disk then needs no recovery at the
# next boot, and what the first boot made is all on it.
sync
mount -o remount,ro /
echo o >/proc/sysrq-trigger
sleep 60
EOF
  chmod 755 "$1"
}

boot() {  # boot DIR JOB SECONDS [SHARED] [--keep]
  local dir=$1 job=$2 seconds=$3 shared=${4:-} keep=${5:-}
  local drive="file=$dir/root.ext4,format=raw,if=virtio"
  [[ $keep == --keep ]] || drive+=",snapshot=on"
  local args=(
    -machine pc -accel tcg -cpu Westmere -smp 1 -m 2048
    -nodefaults -display none -serial stdio -monitor none -nic none -no-reboot
    -kernel "$dir/vmlinuz" -initrd "$dir/initrd.img"
    -append "root=/dev/vda rw console=ttyS0 init=/sbin/job-init panic=-1 quiet loglevel=3"
    -drive "$drive"
    -virtfs "local,path=$job,mount_tag=job,security_model=none,id=job"
  )
  [[ -z $shared ]] || args+=(-virtfs "local,path=$shared,mount_tag=shared,security_model=none,readonly=on,id=shared")
  local status=0
  timeout -k 10 "$seconds" qemu-system-x86_64 "${args[@]}" </dev/null || status=$?
  if [[ $status -eq 124 || $status -eq 137 ]]; then
    echo "== the guest was stopped: it had not powered off after $seconds s"
    return 1
  fi
  return "$status"
}

# The guest's first boot makes the wine prefix: wine's 32-bit side starts
# there, which it cannot on this machine.
prefix_job() {  # prefix_job PATH
  cat >"$1" <<'EOF'
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
# The prefix is made when a 32-bit program then runs in it; a second try
# where the first one did not get there.
for try in 1 2; do
  wineboot --init >>/job/wineboot.log 2>&1
  echo "wineboot, try $try: status $?" >>/job/wineboot.log
  wineserver -w
  if wine cmd /c exit >>/job/wineboot.log 2>&1; then
    touch /job/prefix-made
    break
  fi
done
wineserver -w
du -sh /root/.wine
EOF
}

image() {  # image DIR
  local dir=$1
  [[ ! -e $dir/ready ]] || return 0
  local work=$dir.tmp start
  rm -rf "$work"
  mkdir -p "$work"
  start=$(now)
  echo "== guest: debootstrap $(release) from $(mirror)"
  debootstrap --variant=minbase --include=linux-image-amd64,udev,kmod \
    "$(release)" "$work/root" "$(mirror)" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log"; return 1; }
  echo "== guest: base system in $(elapsed "$start" "$(now)") s"
  start=$(now)
  mount -t proc proc "$work/root/proc"
  local status=0
  chroot "$work/root" /bin/sh -c '
    set -e
    export DEBIAN_FRONTEND=noninteractive
    dpkg --add-architecture i386
    apt-get update -q
    apt-get install -y -q --no-install-recommends wine wine32 wine64
    apt-get clean
    rm -rf /var/lib/apt/lists/*' >"$work/wine.log" 2>&1 || status=$?
  umount "$work/root/proc"
  ((status == 0)) || { tail -n 30 "$work/wine.log"; return 1; }
  echo "== guest: wine installed in $(elapsed "$start" "$(now)") s"
  write_init "$work/root/sbin/job-init"
  cp -L "$work/root/vmlinuz" "$work/vmlinuz"
  cp -L "$work/root/initrd.img" "$work/initrd.img"
  # Sparse: the files take about 2 GB of it.
  mkfs.ext4 -q -F -L guest -d "$work/root" "$work/root.ext4" 10G
  rm -rf "$work/root"
  start=$(now)
  mkdir -p "$work/job"
  prefix_job "$work/job/job.sh"
  boot "$work" "$work/job" 1200 "" --keep
  [[ -e $work/job/prefix-made ]] || { cat "$work/job/wineboot.log" 2>/dev/null; echo "== guest: no wine prefix"; return 1; }
  echo "== guest: wine prefix made in $(elapsed "$start" "$(now)") s"
  rm -rf "$work/job"
  touch "$work/ready"
  rm -rf "$dir"
  mv "$work" "$dir"
}

case "${1:-} $#" in
  "image 2") image "$2" ;;
  "boot 4" | "boot 5") boot "$2" "$3" "$4" "${5:-}" ;;
  *) sed -n '2,16p' "$0" >&2; exit 2 ;;
esac
