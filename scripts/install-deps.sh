#!/usr/bin/env bash
# Installs what building and testing needs, when it is missing. Debian only.
set -euo pipefail

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
command -v g++ >/dev/null 2>&1 || need+=(g++)
[ -x /usr/bin/python3 ] || need+=(python3)  # the system Python, for which Debian installs numpy
# The table tool (tools/keldoran-tables): Debian's pandas, numpy and matplotlib.
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for package in python3-pandas python3-numpy python3-matplotlib; do
  installed "$package" || need+=("$package")
done
if [ "${1:-}" = "--tests" ]; then
  [ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  installed python3-pytest || need+=(python3-pytest)
  # run_many's ensembles run on Dask; the tests start a small local cluster.
  for package in python3-dask python3-distributed; do
    installed "$package" || need+=("$package")
  done
fi
# Packages (scripts/package.sh): the .deb's library dependencies are worked
# out by dpkg-shlibdeps (dpkg-dev, which calls file); the Windows programs
# need the mingw-w64 compilers and their resource compiler.
if [ "${1:-}" = "--package" ]; then
  # The wheel of the Python package is built offline by pip with Debian's
  # setuptools and wheel, and tried in a virtual environment (venv). pandoc
  # makes the user's guide into the HTML every package carries.
  for package in dpkg-dev file g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 \
    python3-pip python3-setuptools python3-wheel python3-venv pandoc; do
    installed "$package" || need+=("$package")
  done
fi
if [ "${1:-}" = "--bench" ]; then
  [ -e /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
fi

if [ ${#need[@]} -gt 0 ]; then
  bash "$(dirname "$0")/install-packages.sh" "${need[@]}"
fi
