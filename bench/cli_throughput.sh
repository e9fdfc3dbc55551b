#!/usr/bin/env bash
# lochelper-cli against mawk, the awk of a fresh Debian machine, run by name: every
# pass on one generated 1,000,000-line language file (translate with the starter
# dictionary, reuse with an old pair made from the same file), each paired run by
# run with mawk laying out the same file in three lines, output thrown away; reuse
# again against a mawk join of the old pair by key; and translate over 1,000,000
# lines with a 1,000,000-entry dictionary, its load included, paired with a mawk
# hash join of the same pairs.
set -euo pipefail
build="$1"
bin="$build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=7
source "$(dirname "$0")/measure.sh"
command -v mawk > /dev/null || { echo "mawk is not installed (make bench installs it)"; exit 1; }

"$build/bench/bin/make_language_file" 1000000 > "$work/big.lng"
"$bin/lochelper-cli" three < "$work/big.lng" > "$work/three.txt"
# The old release: the same English, and a translation of every value.
mawk 'BEGIN { RS = "\r\n"; ORS = "\r\n" } /=/ { sub(/=.*/, "=\xD2\xD1\xB7\xAD\xD2\xEB") } { print }' \
  "$work/big.lng" > "$work/old_chs.lng"
size_mb=$(mawk -v b="$(stat -c %s "$work/big.lng")" 'BEGIN { printf "%.1f", b / 1e6 }')
echo "language file: 1000000 lines, $size_mb MB; $runs runs of each pass paired with mawk"
echo "(ratios are mawk's time over the pass's: best pair, then the median pair)"

mawk_three=(mawk 'BEGIN { RS = "\r\n"; ORS = "\r\n" } { print; print; print "" }' "$work/big.lng")
cmp -s <("${mawk_three[@]}") "$work/three.txt" || echo "mawk and three DIFFER"
# The passes that take the three-line layout are held to mawk laying out that file.
mawk_three_of_three=(mawk 'BEGIN { RS = "\r\n"; ORS = "\r\n" } { print; print; print "" }'
                     "$work/three.txt")

report() {
  local label="$1" wall cpu best_wall best_cpu median_wall median_cpu
  read -r wall cpu best_wall best_cpu median_wall median_cpu
  printf '%-38s %6.3f s  cpu %6.3f s   mawk/pass wall %5.1fx (%4.1fx)  cpu %5.1fx (%4.1fx)\n' \
    "$label" "$wall" "$cpu" "$best_wall" "$median_wall" "$best_cpu" "$median_cpu"
}

cli=("$bin/lochelper-cli" --dict "$bin/default.edb")
for pass in accel three single tidy; do
  paired mawk_three "${cli[@]}" --input "$work/big.lng" "$pass" | report "lochelper-cli $pass"
done
for pass in translate fill; do
  paired mawk_three_of_three "${cli[@]}" --input "$work/three.txt" "$pass" |
    report "lochelper-cli $pass (3,000,000 lines)"
done
paired mawk_three_of_three "${cli[@]}" --old-source "$work/big.lng" --old-translation "$work/old_chs.lng" \
  --input "$work/three.txt" reuse | report "lochelper-cli reuse (3,000,000 lines)"

# reuse against a mawk join of the old pair by key over the same lines: less work
# than reuse does (no sections, no markers, no dressing), so a floor for it. Three
# runs: the join takes seconds.
mawk_reuse_join=(mawk 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
  FILENAME == ARGV[1] { if ((i = index($0, "=")) > 0) { k = substr($0, 1, i - 1); if (!(k in en)) en[k] = substr($0, i + 1) } next }
  FILENAME == ARGV[2] { if ((i = index($0, "=")) > 0) { k = substr($0, 1, i - 1); if (!(k in zh)) zh[k] = substr($0, i + 1) } next }
  FNR % 3 == 2 && (i = index($0, "=")) > 0 {
    k = substr($0, 1, i - 1)
    if ((k in en) && (k in zh) && en[k] == substr($0, i + 1)) $0 = k "=" zh[k]
  }
  { print }' "$work/big.lng" "$work/old_chs.lng" "$work/three.txt")
runs=3 paired mawk_reuse_join "${cli[@]}" --old-source "$work/big.lng" \
  --old-translation "$work/old_chs.lng" --input "$work/three.txt" reuse |
  report "reuse, old pair joined by key"

# translate over 1,000,000 lines with 1,000,000 entries against an awk hash join.
{
  printf 'open file\t打开文件\nsave as\t另存为\nexit\t退出\n'
  mawk 'BEGIN { for (i = 3; i < 1000000; i++) printf "term %d\t术语%d\n", i, i }'
} > "$work/dictionary.tsv"
"$build/data/make_dictionary" "$work/dictionary.tsv" "$work/million.edb" > /dev/null
mawk_join=(mawk -F '\t' 'NR == FNR { t[$1] = $2; next } { k = tolower($0); print (k in t) ? t[k] : $0 }'
           "$work/dictionary.tsv" "$work/three.txt")
paired mawk_join "$bin/lochelper-cli" --dict "$work/million.edb" --input "$work/three.txt" translate |
  report "translate, 1,000,000 entries"
echo "(the last two against mawk joins of the same pairs over the same lines)"
