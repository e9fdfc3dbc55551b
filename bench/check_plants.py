#!/usr/bin/env python3
"""The check against faults planted into a finished translation, one at a time.

The pair is the invented PhotoBox 4 release of tests/data/reuse with a section of
messages that hold links, markup, escapes and numbers. Each plant changes one line of
the translation the way a translator's slip would; the check (lochelper-cli check
--source) then runs on the planted file. A plant is caught when the check reports
its line (with the planted kind, or another: a number changed in a Tab shortcut is a
shortcut fault); a report on any other line that the unplanted file did not have is
a false report. Prints, per kind, plants caught of plants made, and the false
reports. usage: check_plants.py BUILD_DIR"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "reuse")

EXTRA = [
    ("Web", "Visit https://photobox.example.org/help for more.",
     "更多信息请访问 https://photobox.example.org/help。"),
    ("Mail", "Write to support@photobox.example.org", "请写信给 support@photobox.example.org"),
    ("Path", "Settings are kept in ~/.config/photobox/settings.ini",
     "设置保存在 ~/.config/photobox/settings.ini 中"),
    ("Bold", "<b>Warning:</b> the file will be replaced.", "<b>警告：</b>文件将被替换。"),
    ("Link", 'See <a href="help.html">Help</a>', '请参阅<a href="help.html">帮助</a>'),
    ("Two", "First line\\nSecond line", "第一行\\n第二行"),
    ("Count", "Up to 20 photos at once", "一次最多 20 张照片"),
    ("Limit", "Files larger than 4 GB are not supported.", "不支持大于 4 GB 的文件。"),
    ("Ratio", "Ratio 16:9", "宽高比 16:9"),
    ("Paren", "Size (in pixels)", "大小（像素）"),
    ("Ask", "Delete this photo?", "删除这张照片吗？"),
    ("Warn", "Disk is full!", "磁盘已满！"),
    ("More", "More options...", "更多选项..."),
    ("Label", "Name:", "名称："),
    ("Both", "Open the folder", "打开文件夹"),
]

CHINESE = re.compile(r"[\u4e00-\u9fff]")


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("gbk").split("\r\n")


def plant_punctuation(value):
    for end in ("...", "…", "：", ":", "？", "！"):
        stem = value.split("\t")[0]
        if stem.endswith(end) or re.search(re.escape(end) + r"(\(&.\))?$", stem):
            return value.replace(end, "", 1)
    m = re.search(r"([\u4e00-\u9fff])([\u4e00-\u9fff])", value)
    return value[:m.end(1)] + "," + value[m.end(1):] if m else None


def plant_number(value):
    m = re.search(r"\d", value)
    return value[:m.start()] + str((int(m.group()) + 1) % 10) + value[m.end():] if m else None


def plant_link(value):
    m = re.search(r"(https?://|@|~/)\S*?([a-z])", value)
    if not m:
        return None
    at = m.end(2) - 1
    return value[:at] + ("x" if value[at] != "x" else "y") + value[at + 1:]


def plant_markup(value):
    m = re.search(r"</?[a-z][^>]*>", value)
    return value[:m.start()] + value[m.end():] if m else None


def plant_escape(value):
    return value.replace("\\n", "", 1) if "\\n" in value else None


def plant_whitespace(value):
    m = re.search(r"[\u4e00-\u9fff]", value)
    return None if not m else " " + value


def plant_repeated(value):
    m = re.search(r"[\u4e00-\u9fff]{2}", value)
    return value[:m.end()] + m.group() + value[m.end():] if m else None


def plant_placeholder(value):
    m = re.search(r"%[sd]", value)
    return value[:m.start()] + value[m.end():] if m else None


def plant_accelerator(value):
    m = re.search(r"[(（]&.[)）]|\[&.\]", value)
    return value[:m.start()] + value[m.end():] if m else None


PLANTS = {
    "punctuation": plant_punctuation,
    "number": plant_number,
    "link": plant_link,
    "markup": plant_markup,
    "escape": plant_escape,
    "whitespace": plant_whitespace,
    "repeated": plant_repeated,
    "placeholder": plant_placeholder,
    "accelerator": plant_accelerator,
}


def reports(cli, source, translation):
    out = subprocess.run([cli, "check", "--source", source, translation],
                         capture_output=True, check=False).stdout.decode("utf-8", "replace")
    found = set()
    for line in out.splitlines():
        m = re.match(r".*?:(\d+): ([a-z]+):", line)
        if m and line.startswith(translation):
            found.add((int(m.group(1)), m.group(2)))
    return found


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    cli = os.path.join(build, "bin", "lochelper-cli")
    english = read(os.path.join(DATA, "photobox4_en.lng"))
    chinese = read(os.path.join(DATA, "photobox4_chs.lng"))
    while english and english[-1] == "":
        english.pop()
        chinese.pop()
    english += ["", "[Extra]"] + [f"{k}={e}" for k, e, _ in EXTRA] + [""]
    chinese += ["", "[Extra]"] + [f"{k}={c}" for k, _, c in EXTRA] + [""]
    work = tempfile.mkdtemp()
    source = os.path.join(work, "en.lng")
    translation = os.path.join(work, "chs.lng")
    with open(source, "wb") as f:
        f.write("\r\n".join(english).encode("gbk"))

    def write(lines):
        with open(translation, "wb") as f:
            f.write("\r\n".join(lines).encode("gbk"))

    write(chinese)
    baseline = reports(cli, source, translation)
    baseline_lines = {line for line, _ in baseline}
    total_made = total_caught = false_reports = 0
    print(f"pair: {sum('=' in l for l in english)} entries; the unplanted file: "
          f"{len(baseline)} reports")
    for kind, plant in PLANTS.items():
        made = caught = same_kind = 0
        for index, line in enumerate(chinese):
            if "=" not in line or line.startswith(";") or index + 1 in baseline_lines:
                continue
            key, value = line.split("=", 1)
            planted = plant(value)
            if planted is None or planted == value:
                continue
            lines = list(chinese)
            lines[index] = key + "=" + planted
            write(lines)
            found = reports(cli, source, translation) - baseline
            made += 1
            caught += any(line == index + 1 for line, _ in found)
            same_kind += (index + 1, kind) in found
            false_reports += len({l for l, _ in found if l != index + 1})
        total_made += made
        total_caught += caught
        share = 100.0 * caught / made if made else 0.0
        print(f"{kind:12} {caught:3} of {made:3} caught ({share:5.1f} %), "
              f"{same_kind} as {kind}")
    share = 100.0 * total_caught / total_made if total_made else 0.0
    print(f"{'all':12} {total_caught:3} of {total_made:3} caught ({share:5.1f} %); "
          f"reports on lines no plant changed: {false_reports}")


if __name__ == "__main__":
    main()
