#!/usr/bin/env bash
# reuse on crafted and repetitive old pairs: N old entries of one English translated
# N ways (a merged or generated catalogue) against the same run translated alike, with
# N new keys of that English; and N new keys each like an old English. Prints the best
# of three runs: wall and processor time, peak memory and the review list's size.
set -euo pipefail
build="$1"
cli="$build/bin/lochelper-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=3
source "$(dirname "$0")/measure.sh"

# "wall cpu peak_kb review_bytes" of the best of $runs runs of reuse on the files made.
measure_reuse() {
  local wall cpu kb
  read -r wall cpu kb < <(best_of /dev/null "$cli" --old-source "$work/old.lng" \
    --old-translation "$work/old_chs.lng" --input "$work/new.txt" reuse)
  echo "$wall $cpu $kb $(wc -c < "$work/stderr")"
}

# Old pair of N entries of "Open the file", translated N ways or one way; N new keys.
make_one_english() {
  local n="$1" ways="$2"
  awk -v n="$n" 'BEGIN { ORS = "\r\n"; print "[M]"; for (i = 0; i < n; i++) print "K" i "=Open the file" }' > "$work/old.lng"
  awk -v n="$n" -v w="$ways" 'BEGIN { ORS = "\r\n"; print "[M]"
    for (i = 0; i < n; i++) print "K" i "=\xB4\xF2\xBF\xAA " i % w }' > "$work/old_chs.lng"
  awk -v n="$n" 'BEGIN { ORS = "\r\n"; print "[M]"; for (i = 0; i < n; i++) print "N" i "=Open the file" }' |
    "$cli" three > "$work/new.txt"
}

# Old pair of N entries "Item I of the list"; N new keys "Item I of the lists".
make_similar() {
  local n="$1"
  awk -v n="$n" 'BEGIN { ORS = "\r\n"; print "[M]"; for (i = 0; i < n; i++) print "K" i "=Item " i " of the list" }' > "$work/old.lng"
  awk -v n="$n" 'BEGIN { ORS = "\r\n"; print "[M]"; for (i = 0; i < n; i++) print "K" i "=\xCF\xEE " i }' > "$work/old_chs.lng"
  awk -v n="$n" 'BEGIN { ORS = "\r\n"; print "[M]"; for (i = 0; i < n; i++) print "N" i "=Item " i " of the lists" }' |
    "$cli" three > "$work/new.txt"
}

show() {
  awk -v label="$1" -v t="$2" -v c="$3" -v k="$4" -v r="$5" \
    'BEGIN { printf "  %-44s %7.3f s  cpu %7.3f s  peak %7.1f MB  review %7.2f MB\n", label, t, c, k / 1024, r / 1048576 }'
}

make_one_english 5000 1
read -r wall cpu kb review < <(measure_reuse)
show "5,000 of one English translated alike" "$wall" "$cpu" "$kb" "$review"
alike_cpu=$cpu
for n in 5000 10000 100000; do
  make_one_english "$n" "$n"
  read -r wall cpu kb review < <(measure_reuse)
  show "$n of one English translated every way" "$wall" "$cpu" "$kb" "$review"
  if [ "$n" = 5000 ]; then
    awk -v a="$cpu" -v b="$alike_cpu" 'BEGIN { printf "  processor time against translated alike: %.1fx\n", (b > 0.001 ? a / b : 1) }'
  fi
done
for n in 10000 100000; do
  make_similar "$n"
  read -r wall cpu kb review < <(measure_reuse)
  show "$n new keys each like an old English" "$wall" "$cpu" "$kb" "$review"
done
