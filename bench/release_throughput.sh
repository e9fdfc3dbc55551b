#!/usr/bin/env bash
# reuse and fill on a generated release: an old English file and its translation of
# N lines, a new English file with one line in 25 changed and one in 50 new, laid
# out by `three` (3N lines). Printed for N = 250,000, 500,000 and 1,000,000, so the
# growth shows; each figure is the best of three runs, peak memory the largest
# resident set.
set -euo pipefail
build="$1"
cli="$build/bin/lochelper-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=3
source "$(dirname "$0")/measure.sh"

# "wall  cpu  peak" of the best of $runs runs, as a line.
figures() {
  local wall cpu kb
  read -r wall cpu kb < <(best_of /dev/null "$@")
  awk -v t="$wall" -v c="$cpu" -v k="$kb" 'BEGIN { printf "%6.3f s  cpu %6.3f s  peak %6.1f MB", t, c, k / 1024 }'
}

for n in 250000 500000 1000000; do
  # Keys repeat across 1,000 sections; the English repeats every 5,000 lines.
  awk -v n="$n" 'BEGIN { ORS = "\r\n"
    for (i = 0; i < n; i++) {
      if (i % 1000 == 0) print "[Section" i / 1000 "]"
      print "IDS_" i % 1000 "=&Open item " i % 5000 "..." } }' > "$work/old.lng"
  awk -v n="$n" 'BEGIN { ORS = "\r\n"
    for (i = 0; i < n; i++) {
      if (i % 1000 == 0) print "[Section" i / 1000 "]"
      print "IDS_" i % 1000 "=\xB4\xF2\xBF\xAA\xCF\xEE " i % 5000 "(&O)..." } }' > "$work/old_chs.lng"
  awk -v n="$n" 'BEGIN { ORS = "\r\n"
    for (i = 0; i < n; i++) {
      if (i % 1000 == 0) print "[Section" i / 1000 "]"
      if (i % 25 == 7) print "IDS_" i % 1000 "=&Open changed item " i % 5000 "..."
      else print "IDS_" i % 1000 "=&Open item " i % 5000 "..."
      if (i % 50 == 9) print "IDS_NEW_" i "=Brand new line " i } }' |
    "$cli" three > "$work/new_three.txt"
  lines=$(wc -l < "$work/new_three.txt")
  echo "N = $n old lines, $lines lines in the three-line layout:"
  printf '  %-8s %s\n' reuse "$(figures "$cli" --old-source "$work/old.lng" \
    --old-translation "$work/old_chs.lng" --input "$work/new_three.txt" reuse)"
  printf '  %-8s %s\n' fill "$(figures "$cli" --input "$work/new_three.txt" fill)"
done
