#!/usr/bin/env bash
# The Windows programs' tests under wine, the same for the 64-bit build (run
# here by .ci/windows.sh) and the 32-bit one (run inside a virtual machine by
# .ci/windows32.sh): the platform layer's test, control-C reaching the console
# event handler and, when E2E_TESTS is given, the whole end-to-end suite with
# the program's test build for the fault cases.
#
#   bash .ci/wine-tests.sh WINE WINESERVER BUILD PLATFORM_BUILD [E2E_TESTS]
# BUILD holds keldoran.exe and keldoran_faulty.exe, PLATFORM_BUILD
# platform_win32_test.exe; E2E_TESTS is the Linux build's end-to-end test
# binary. The wine prefix is the caller's (WINEPREFIX, or wine's default).
set -euo pipefail
[[ $# -ge 4 && $# -le 5 ]] || { sed -n '2,11p' "$0" >&2; exit 2; }
wine=$1 wineserver=$2 build=$(cd "$3" && pwd) platform_build=$(cd "$4" && pwd) e2e_tests=${5:-}
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Each wine session starts helper processes that inherit the output of the
# program that started it and live until the server ends. A server that stays
# up, with its helpers started here away from any captured output, lets every
# later run end as soon as its program does.
"$wineserver" -p
"$wine" cmd /c exit </dev/null >/dev/null 2>&1

echo "== Windows platform layer test ($platform_build, under wine)"
mkdir "$scratch/platform"
cp "$platform_build/platform_win32_test.exe" "$scratch/platform/"
(cd "$scratch/platform" && "$wine" platform_win32_test.exe </dev/null)

# wine turns SIGINT into the console's control-C event; the test program's
# handler names the event on standard error and exits with status 40.
echo "== control-C reaches the console event handler"
(cd "$scratch/platform" && exec "$wine" platform_win32_test.exe console \
  </dev/null >console.out 2>console.err) &
waiter=$!
for _ in $(seq 600); do
  [[ -s $scratch/platform/console.out ]] && break
  sleep 0.1
done
kill -INT "$waiter" 2>/dev/null || true  # gone already: the checks below say so
status=0
wait "$waiter" || status=$?
event=$(tr -d '\r' <"$scratch/platform/console.err")
if [[ $status -ne 40 || $event != control-C ]]; then
  echo "control-C: FAILED: exit status $status, event '$event'"
  exit 1
fi
echo "control-C: passed"

if [[ -n $e2e_tests ]]; then
  echo "== end-to-end tests against $build/keldoran.exe under wine"
  start=$(now)
  KELDORAN_E2E_PROGRAM=$build/keldoran.exe KELDORAN_E2E_RUNNER=$wine \
    KELDORAN_E2E_FAULTY_PROGRAM=$build/keldoran_faulty.exe \
    "$e2e_tests" </dev/null
  echo "== end-to-end tests under wine took $(elapsed "$start" "$(now)") s"
fi
