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

# Prints "wall cpu peak_kb" for a command whose output goes to a file: the best
# wall-clock and processor seconds (user + system) and the largest resident set
# over the runs. Other work on the machine stretches the wall clock more than the
# processor time, so both are shown.
measure() {
  local out="$1"
  shift
  local best="" best_cpu="" peak=0
  for _ in $(seq "$runs"); do
    local real user sys kb
    { TIMEFORMAT='%3R %3U %3S'; time /usr/bin/time -f "%M" -o "$work/peak" "$@" > "$out"; } 2> "$work/time"
    read -r real user sys < "$work/time"
    local cpu
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
    kb=$(cat "$work/peak")
    if [ -z "$best" ] || awk -v a="$real" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$real; fi
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then best_cpu=$cpu; fi
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$best $best_cpu $peak"
}

report() {
  local label="$1" took="$2" cpu="$3" kb="$4"
  awk -v l="$label" -v t="$took" -v c="$cpu" -v k="$kb" -v a="$awk_three" -v ac="$awk_cpu" 'BEGIN {
    printf "%-36s %6.3f s  cpu %6.3f s  peak %6.1f MB  awk/cli %5.1fx  cpu %5.1fx\n",
      l, t, c, k / 1024, a / t, ac / c }'
}

read -r awk_three awk_cpu awk_kb < <(measure "$work/awk.txt" \
  awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" } { print; print; print "" }' "$work/big.lng")
printf '%-36s %6.3f s  cpu %6.3f s  peak %6.1f MB\n' "awk three-line layout" "$awk_three" "$awk_cpu" \
  "$(awk -v k="$awk_kb" 'BEGIN { print k / 1024 }')"
cmp -s "$work/awk.txt" <("$bin/lochelper-cli" three < "$work/big.lng") || echo "awk and three DIFFER"

cli=("$bin/lochelper-cli" --dict "$starter")
for pass in accel three translate single; do
  read -r took cpu kb < <(measure "$work/$pass.txt" "${cli[@]}" --input "$work/big.lng" "$pass")
  report "lochelper-cli $pass" "$took" "$cpu" "$kb"
done

read -r chain chain_cpu kb < <(measure "$work/chain.txt" "${cli[@]}" --input "$work/big.lng" accel three translate)
report "lochelper-cli accel three translate" "$chain" "$chain_cpu" "$kb"
read -r part1 cpu1 _ < <(measure "$work/p1.txt" "${cli[@]}" --input "$work/big.lng" accel)
read -r part2 cpu2 _ < <(measure "$work/p2.txt" "${cli[@]}" --input "$work/p1.txt" three)
read -r part3 cpu3 _ < <(measure "$work/p3.txt" "${cli[@]}" --input "$work/p2.txt" translate)
cmp -s "$work/chain.txt" "$work/p3.txt" || echo "chain and parts DIFFER"
parts=$(awk -v a="$part1" -v b="$part2" -v c="$part3" 'BEGIN { print a + b + c }')
parts_cpu=$(awk -v a="$cpu1" -v b="$cpu2" -v c="$cpu3" 'BEGIN { print a + b + c }')
report "  its parts one by one, summed" "$parts" "$parts_cpu" 0 | sed 's/  peak .*MB//'

read -r took cpu kb < <(measure "$work/million.txt" \
  "$bin/lochelper-cli" --dict "$work/million.edb" --input "$work/three_million.txt" translate)
echo "translate over 1,000,000 lines with a 1,000,000-entry dictionary, its load included:"
printf '%-36s %6.3f s  cpu %6.3f s  peak %6.1f MB\n' "" "$took" "$cpu" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
