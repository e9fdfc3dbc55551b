#!/usr/bin/env bash
# Every line pass against mawk on the file the project's speed is judged on:
# gen_big.py's 1,000,000-line GBK language file, and a UTF-8 (with BOM) and a
# UTF-16 LE copy of it. Each pass is paired run by run with mawk laying out the GBK
# file in three lines (mawk reads no UTF-16 lines: the yardstick is that one
# command), output thrown away; the figure is mawk's processor time over the pass's,
# the median of the pairs (goal: 5 on GBK, 4 on the copies). fill works on the
# three-line layout only: it takes the file laid out so (3,000,000 lines), and mawk
# lays out the GBK layout.
set -euo pipefail
build="$1"
bin="$build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=7
source "$(dirname "$0")/measure.sh"
command -v mawk > /dev/null || { echo "mawk is not installed (make bench installs it)"; exit 1; }
gen_big="${GEN_BIG:-$(dirname "$0")/../../shared/bench/gen_big.py}"
if [ -f "$gen_big" ]; then
  python3 "$gen_big" lng "$work/gbk.lng" 1000000
  echo "file: gen_big.py lng, 1,000,000 lines"
else
  "$build/bench/bin/make_language_file" 1000000 > "$work/gbk.lng"
  echo "file: gen_big.py not found (set GEN_BIG); the project's own 1,000,000-line file instead"
fi
{ printf '\xEF\xBB\xBF'; iconv -f GBK -t UTF-8 "$work/gbk.lng"; } > "$work/utf8.lng"
{ printf '\xFF\xFE'; iconv -f GBK -t UTF-16LE "$work/gbk.lng"; } > "$work/utf16.lng"
for shape in gbk utf8 utf16; do
  "$bin/lochelper-cli" --input "$work/$shape.lng" three > "$work/$shape.three"
done

echo "$runs pairs each; mawk cpu / pass cpu, median (best); the pass's best wall and cpu"
cli=("$bin/lochelper-cli" --dict "$bin/default.edb")
for shape in gbk utf8 utf16; do
  for pass in accel three single translate fill tidy; do
    input="$work/$shape.lng"
    yardstick="$work/gbk.lng"
    [ "$pass" = fill ] && input="$work/$shape.three" && yardstick="$work/gbk.three"
    mawk_three=(mawk 'BEGIN { RS = "\r\n" } { printf "%s\r\n%s\r\n\r\n", $0, $0 }' "$yardstick")
    read -r wall cpu _ best_cpu _ median_cpu < <(paired mawk_three "${cli[@]}" --input "$input" "$pass")
    printf '%-6s %-10s %5.1fx (%4.1fx)   wall %6.3f s  cpu %6.3f s\n' \
      "$shape" "$pass" "$median_cpu" "$best_cpu" "$wall" "$cpu"
  done
done
