#!/usr/bin/env bash
# Builds the program and runs it on a copy of the bundled example.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELDORAN_TESTS=OFF >/dev/null
cmake --build "$root/build-release" --target keldoran -j2 >/dev/null

run_dir="$root/out/example"
rm -rf "$run_dir"
mkdir -p "$run_dir"
cp "$root/examples/TRANSF.RIV" "$root/examples/RF.TXT" "$root/examples/TRANSF.WEL" "$run_dir/"
cd "$run_dir"
status=0
"$root/build-release/keldoran" || status=$?
echo
echo "exit status: $status"
echo "tables written in $run_dir:"
for table in FROM1.TXT FROM2.TXT FROM3.TXT TO.TXT; do
  echo "  $run_dir/$table"
done
if cmp -s FROM1.TXT "$root/examples/expected/FROM1.TXT" && cmp -s FROM2.TXT "$root/examples/expected/FROM2.TXT" &&
   cmp -s FROM3.TXT "$root/examples/expected/FROM3.TXT" && cmp -s TO.TXT "$root/examples/expected/TO.TXT"; then
  echo "they match the expected tables in examples/expected/"
else
  echo "they differ from the expected tables in examples/expected/" >&2
  exit 1
fi
exit "$status"
