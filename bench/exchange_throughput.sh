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

source "$(dirname "$0")/measure.sh"

# The line for label: the best time of $runs runs, `prepare` run before each, and
# the largest resident set.
measure() {
  local label="$1" prepare="$2" wall cpu kb
  shift 2
  read -r wall cpu kb < <(BEST_PREPARE="$prepare" best_of /dev/null "$@")
  awk -v l="$label" -v t="$wall" -v c="$cpu" -v k="$kb" \
    'BEGIN { printf "%-44s %6.2f s  cpu %5.2f s  peak %6.1f MB\n", l, t, c, k / 1024 }'
}

measure "import 1,000,000-line TSV, empty dictionary" 'rm -f "$work/d.edb"' \
  "$cli" --dict "$work/d.edb" import "$work/big.tsv"
sed 's/^/  /' "$work/stderr"

for format in tsv csv tbx; do
  measure "export to $format" 'rm -f "$work/out.$format"' \
    "$cli" --dict "$work/d.edb" export "$work/out.$format"
  "$cli" --dict "$work/copy_$format.edb" import "$work/out.$format" 2> /dev/null
  "$cli" --dict "$work/copy_$format.edb" export "$work/back_$format.tsv" 2> /dev/null
  cmp -s "$work/big.tsv" "$work/back_$format.tsv" || echo "  $format round trip DIFFERS"
done
