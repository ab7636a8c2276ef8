#!/usr/bin/env bash
# Installs those of the named Debian packages that are not installed yet, and
# says which; the one place the scripts install from. Installing needs root:
# without it the missing packages are named and the script fails.
#   bash scripts/install-packages.sh PACKAGE...
set -euo pipefail
missing=()
for package in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
((${#missing[@]} > 0)) || exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing: ${missing[*]} (run as root, or install them first)" >&2
  exit 1
fi
echo "== installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
