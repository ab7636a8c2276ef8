#!/usr/bin/env bash
# The user's guide as a package carries it: one HTML file made from
# docs/guide.md, with every section of the guide and its pictures inside
# (it is read from the package, away from docs/).
#   bash tests/package/check_guide.sh PATH/guide.html
set -euo pipefail
html=$1
root="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "guide: FAILED: $*"; exit 1; }

[[ -s $html ]] || fail "$html is missing or empty"
grep -q '<title>KELDORAN user' "$html" || fail "$html has no title"
# Every section heading of the guide, by the identifier pandoc gives it.
while IFS= read -r heading; do
  id=$(sed -e 's/^## //' -e 's/[^A-Za-z0-9 -]//g' -e 's/ /-/g' <<<"$heading" | tr 'A-Z' 'a-z')
  grep -q "<h2 id=\"$id\"" "$html" || fail "no section '$heading' in $html"
done < <(grep '^## ' "$root/docs/guide.md")
pictures=$(grep -c '^!\[' "$root/docs/guide.md")
[[ $(grep -o '<img src="data:image/png;base64,' "$html" | wc -l) -eq $pictures ]] ||
  fail "$html does not hold its $pictures pictures"
