#!/usr/bin/env bash
# The Debian package as a user gets it: its control fields, then its files
# unpacked into a scratch root, where the installed program runs on the
# installed example and must give the example's tables, and the installed
# table tool must find them identical; the user's guide is there as HTML.
#   bash tests/package/check_deb.sh dist/keldoran_<version>_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package: FAILED: $*"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
version=$(basename "$deb" | sed -n 's/^keldoran_\(.*\)_amd64\.deb$/\1/p')
[[ -n $version ]] || fail "$deb is not named keldoran_<version>_amd64.deb"
[[ $(field Package) == keldoran && $(field Version) == "$version" && $(field Architecture) == amd64 ]] ||
  fail "control fields: $(field Package) $(field Version) $(field Architecture)"
depends=$(field Depends | tr ',' '\n' | awk '{ print $1 }')
for needed in libc6 python3 python3-pandas; do
  grep -qxF "$needed" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
done
# The C++ run-time is linked into the program.
! grep -qE '^lib(stdc\+\+6|gcc-s1)$' <<<"$depends" || fail "Depends names the C++ run-time: $(field Depends)"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for path in usr/bin/keldoran usr/bin/keldoran-tables usr/share/man/man1/keldoran.1 \
  usr/lib/python3/dist-packages/keldoran_tables/frames.py \
  usr/share/doc/keldoran/README.md usr/share/doc/keldoran/guide.html \
  usr/share/doc/keldoran/examples/RF.TXT; do
  [[ -e $root/$path ]] || fail "/$path is not in the package"
done
bash "$(dirname "$0")/check_guide.sh" "$root/usr/share/doc/keldoran/guide.html" || fail "the user's guide"
grep -q "^\.TH KELDORAN 1 \"\" \"keldoran $version\"" "$root/usr/share/man/man1/keldoran.1" ||
  fail "the manual page does not name version $version"
[[ $("$root/usr/bin/keldoran" --version) == "keldoran $version" ]] || fail "keldoran --version"

examples=$root/usr/share/doc/keldoran/examples
mkdir "$scratch/run"
cp "$examples"/TRANSF.RIV "$examples"/RF.TXT "$examples"/TRANSF.WEL "$scratch/run/"
(cd "$scratch/run" && "$root/usr/bin/keldoran" >stdout.txt </dev/null) || fail "the run exited with $?"
for name in FROM1.TXT FROM2.TXT FROM3.TXT TO.TXT stdout.txt; do
  cmp -s "$scratch/run/$name" "$examples/expected/$name" || fail "$name differs from the example's"
done
"$root/usr/bin/keldoran-tables" compare "$scratch/run" "$examples/expected" >"$scratch/compare.txt" ||
  { cat "$scratch/compare.txt"; fail "keldoran-tables compare"; }
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$root/usr/lib/python3/dist-packages /usr/bin/python3 -c \
  "import sys, keldoran_tables as kt; assert len(kt.read_tables(sys.argv[1])) == 4 * 450 * 6" "$scratch/run" ||
  fail "keldoran_tables.read_tables from the installed package"
echo "package: passed ($(basename "$deb"): the installed program gives the example's tables)"
