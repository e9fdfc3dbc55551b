#!/usr/bin/env bash
# The check of a generated 100,000-entry pair (English source and GBK translation:
# accelerators, Tab shortcuts, placeholders, numbers, links, markup, escapes, paths,
# ending punctuation, a fault on a few lines in a hundred) with every kind on, the
# term kind against a 100,000-term dictionary: best time of three runs and the peak
# resident memory, the dictionary's load included.
set -euo pipefail
build=$(realpath "$1")
bin="$build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=3
source "$(dirname "$0")/measure.sh"

cd "$work"
mawk -v ORS='\r\n' '
  BEGIN {
    split("Open|Save|Close|Print|Export|Import|Delete|Rename|Copy|Paste", en, "|")
    split("打开|保存|关闭|打印|导出|导入|删除|重命名|复制|粘贴", zh, "|")
    for (i = 0; i < 100000; i++) {
      if (i % 40 == 0) { print "[Section" i / 40 "]" > "en.u8"; print "[Section" i / 40 "]" > "zh.u8" }
      w = (i % 10) + 1; k = "IDS_" i
      s = i % 8
      if (s == 0) { e = en[w] " &File..."; z = zh[w] "文件(&F)..." }
      else if (s == 1) { e = en[w] " %d items of %s?"; z = zh[w] " %d 项，共 %s？" }
      else if (s == 2) { e = "See https://example.com/help/" i " for details."; z = "详见 https://example.com/help/" i "。" }
      else if (s == 3) { e = "<b>" en[w] "</b> the selection:"; z = "<b>" zh[w] "</b>所选内容："; }
      else if (s == 4) { e = en[w] " failed.\\nTry again later."; z = zh[w] "失败。\\n请稍后重试。" }
      else if (s == 5) { e = en[w] " " i " pages\tCtrl+" w; z = zh[w] " " i " 页\tCtrl+" w }
      else if (s == 6) { e = "Cannot " tolower(en[w]) " \"%s\" (error %d)."; z = "无法" zh[w] "“%s”（错误 %d）。" }
      else { e = en[w] " to C:\\Program Files\\App" i; z = zh[w] "到 C:\\Program Files\\App" i }
      if (i % 97 == 5) z = z "！"; if (i % 89 == 3) sub(zh[w], "", z)
      print k "=" e > "en.u8"; print k "=" z > "zh.u8"
    }
    for (i = 0; i < 99990; i++) printf "term %d\t术语%d\n", i, i > "dict.tsv"
    for (w = 1; w <= 10; w++) printf "%s\t%s\n", tolower(en[w]), zh[w] > "dict.tsv"
  }
'
iconv -f UTF-8 -t GBK en.u8 > en.lng
iconv -f UTF-8 -t GBK zh.u8 > zh.lng
"$build/data/make_dictionary" dict.tsv terms.edb > /dev/null

# The check exits 1 when it finds problems, as it does here.
read -r wall cpu kb < <(best_of findings.txt sh -c '"$@"; test $? -le 1' sh \
  "$bin/lochelper-cli" --dict terms.edb check --source en.lng zh.lng)
printf 'check, 100,000 entries, every kind, 100,000 dictionary terms: %.3f s (%.3f s processor), peak %.0f MB, %s\n' \
  "$wall" "$cpu" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$(cat "$work/stderr")"
