#!/usr/bin/env bash
# Both Windows .zip files as a user gets them: one folder named as the file,
# with keldoran.exe, README.txt (CR LF), the user's guide as HTML and the
# bundled example with its expected tables.
#   bash tests/package/check_zips.sh dist/keldoran-<version>-win32.zip dist/keldoran-<version>-win64.zip
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "zips: FAILED: $*"; exit 1; }

for zip in "$@"; do
  name=$(basename "$zip" .zip)
  [[ $name =~ ^keldoran-.+-win(32|64)$ ]] || fail "$zip is not named keldoran-<version>-win32/64.zip"
  mkdir "$scratch/$name"
  (cd "$scratch/$name" && cmake -E tar xf "$(realpath "$zip")")
  folder=$scratch/$name/$name
  for path in keldoran.exe README.txt guide.html example/RF.TXT example/expected/TO.TXT; do
    [[ -s $folder/$path ]] || fail "$name lacks $path"
  done
  ! grep -qv $'\r$' "$folder/README.txt" || fail "$name: README.txt lines must end with CR LF"
  grep -q 'guide.html' "$folder/README.txt" || fail "$name: README.txt does not point to guide.html"
  bash "$here/check_guide.sh" "$folder/guide.html" || fail "$name: the user's guide"
done
echo "zips: passed ($# .zip files hold the program, README.txt, the guide and the example)"
