#!/usr/bin/env bash
# lochelper-cli import of a generated 1,000,000-line TSV into an empty dictionary,
# and export of that dictionary to TSV, CSV and TBX, each checked against the
# source. Each figure is the best of three runs, in wall-clock time and in processor
# time (user + system, which other work on a shared machine inflates less); peak
# memory is the largest resident set of those runs.
set -euo pipefail
build="$1"
cli="$build/bin/lochelper-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=3

# Lower-case ASCII terms, as an exported dictionary holds them, and Chinese.
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "term %d\t术语%d\n", i, i }' > "$work/big.tsv"
size_mb=$(awk -v b="$(stat -c %s "$work/big.tsv")" 'BEGIN { printf "%.1f", b / 1e6 }')
echo "TSV: 1000000 lines, $size_mb MB; best of $runs runs each"

# Runs the command $runs times, running `prepare` before each, and prints the line
# for label: the best time and the largest resident set.
measure() {
  local label="$1" prepare="$2"
  shift 2
  local best="" best_cpu="" peak=0
  for _ in $(seq "$runs"); do
    eval "$prepare"
    local start end took kb user system cpu
    start=$(date +%s.%N)
    /usr/bin/time -f "%M %U %S" -o "$work/time" "$@" 2> "$work/summary"
    end=$(date +%s.%N)
    took=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
    read -r kb user system < <(tail -n 1 "$work/time")
    cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
    if [ -z "$best" ] || awk -v a="$took" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$took; fi
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then best_cpu=$cpu; fi
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  awk -v l="$label" -v t="$best" -v c="$best_cpu" -v k="$peak" \
    'BEGIN { printf "%-44s %6.2f s  cpu %5.2f s  peak %6.1f MB\n", l, t, c, k / 1024 }'
}

measure "import 1,000,000-line TSV, empty dictionary" 'rm -f "$work/d.edb"' \
  "$cli" --dict "$work/d.edb" import "$work/big.tsv"
sed 's/^/  /' "$work/summary"

for format in tsv csv tbx; do
  measure "export to $format" 'rm -f "$work/out.$format"' \
    "$cli" --dict "$work/d.edb" export "$work/out.$format"
  "$cli" --dict "$work/copy_$format.edb" import "$work/out.$format" 2> /dev/null
  "$cli" --dict "$work/copy_$format.edb" export "$work/back_$format.tsv" 2> /dev/null
  cmp -s "$work/big.tsv" "$work/back_$format.tsv" || echo "  $format round trip DIFFERS"
done
