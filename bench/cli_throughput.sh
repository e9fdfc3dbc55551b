#!/usr/bin/env bash
# lochelper-cli against awk on one generated 1,000,000-line language file, side by
# side in one run: every pass on that file (translate with the starter dictionary),
# the chain `accel three translate` beside the sum of its parts, and translate over
# 1,000,000 lines with a 1,000,000-entry dictionary, its load included. Each figure
# is the best of five runs; peak memory is the largest resident set of those runs.
set -euo pipefail
build="$1"
bin="$build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=5

"$build/bench/bin/make_language_file" 1000000 > "$work/big.lng"
starter="$bin/default.edb"
# A 1,000,000-entry dictionary: the file's own terms, then generated ones.
{
  printf 'open file\t打开文件\nsave as\t另存为\nexit\t退出\n'
  awk 'BEGIN { for (i = 3; i < 1000000; i++) printf "term %d\t术语%d\n", i, i }'
} > "$work/dictionary.tsv"
"$build/data/make_dictionary" "$work/dictionary.tsv" "$work/million.edb" > /dev/null
# 1,000,000 lines in the three-line layout, for the million-entry figure.
"$build/bench/bin/make_language_file" 333334 | "$bin/lochelper-cli" three > "$work/three_million.txt"
size_mb=$(awk -v b="$(stat -c %s "$work/big.lng")" 'BEGIN { printf "%.1f", b / 1e6 }')
echo "language file: 1000000 lines, $size_mb MB; best of $runs runs each"

# Prints "seconds peak_kb" for a command whose output goes to a file: the best
# time and the largest resident set over the runs.
measure() {
  local out="$1"
  shift
  local best="" peak=0
  for _ in $(seq "$runs"); do
    local start end took kb
    start=$(date +%s.%N)
    /usr/bin/time -f "%M" -o "$work/time" "$@" > "$out"
    end=$(date +%s.%N)
    took=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
    kb=$(cat "$work/time")
    if [ -z "$best" ] || awk -v a="$took" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$took; fi
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$best $peak"
}

report() {
  local label="$1" took="$2" kb="$3"
  awk -v l="$label" -v t="$took" -v k="$kb" -v a="$awk_three" 'BEGIN {
    printf "%-36s %6.3f s  peak %6.1f MB  awk/cli %5.1fx\n", l, t, k / 1024, a / t }'
}

read -r awk_three awk_kb < <(measure "$work/awk.txt" \
  awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" } { print; print; print "" }' "$work/big.lng")
printf '%-36s %6.3f s  peak %6.1f MB\n' "awk three-line layout" "$awk_three" "$(awk -v k="$awk_kb" 'BEGIN { print k / 1024 }')"
cmp -s "$work/awk.txt" <("$bin/lochelper-cli" three < "$work/big.lng") || echo "awk and three DIFFER"

cli=("$bin/lochelper-cli" --dict "$starter")
for pass in accel three translate single; do
  read -r took kb < <(measure "$work/$pass.txt" "${cli[@]}" --input "$work/big.lng" "$pass")
  report "lochelper-cli $pass" "$took" "$kb"
done

read -r chain kb < <(measure "$work/chain.txt" "${cli[@]}" --input "$work/big.lng" accel three translate)
report "lochelper-cli accel three translate" "$chain" "$kb"
read -r part1 _ < <(measure "$work/p1.txt" "${cli[@]}" --input "$work/big.lng" accel)
read -r part2 _ < <(measure "$work/p2.txt" "${cli[@]}" --input "$work/p1.txt" three)
read -r part3 _ < <(measure "$work/p3.txt" "${cli[@]}" --input "$work/p2.txt" translate)
cmp -s "$work/chain.txt" "$work/p3.txt" || echo "chain and parts DIFFER"
parts=$(awk -v a="$part1" -v b="$part2" -v c="$part3" 'BEGIN { print a + b + c }')
report "  its parts one by one, summed" "$parts" 0 | sed 's/  peak .*awk/  awk/'

read -r took kb < <(measure "$work/million.txt" \
  "$bin/lochelper-cli" --dict "$work/million.edb" --input "$work/three_million.txt" translate)
printf '%-36s %6.3f s  peak %6.1f MB\n' "translate 1,000,000 lines, 1,000,000-entry dictionary, load included" \
  "$took" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
