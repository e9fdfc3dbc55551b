#!/usr/bin/env python3
"""The road of a new release, measured on the invented PhotoBox 4 -> 5 pair in
tests/data/reuse: how many entries of 5.0 come out as the translator's later
translation, and how many lines are left to type, for
  harvest (of 4.0's pair into an empty dictionary), then accel three translate single
  accel three reuse translate single (with the starter dictionary)
An entry is "right" when it equals the later translation once accelerator markers
are written alike; "left to type" when its value still holds its English words.
Usage: release_figures.py BUILD_DIR"""
import os, re, subprocess, sys, tempfile

build = sys.argv[1] if len(sys.argv) > 1 else "build"
cli = os.path.join(build, "bin", "lochelper-cli")
starter = os.path.join(build, "bin", "default.edb")
data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "reuse")
old_en, old_zh = (os.path.join(data, n) for n in ("photobox4_en.lng", "photobox4_chs.lng"))
new_en, later = (os.path.join(data, n) for n in ("photobox5_en.lng", "photobox5_chs_later.lng"))

def entries(path):
    section, out = "", {}
    for line in open(path, "rb").read().decode("gbk", "replace").split("\r\n"):
        if line.startswith("["):
            section = line.strip("[]")
        elif "=" in line and not line.startswith(";"):
            key, value = line.split("=", 1)
            out.setdefault((section, key.strip()), value)
    return out

def normal(value):
    value = re.sub(r"[(\[（]&(.)[)\]）]", lambda m: "(&" + m.group(1).upper() + ")", value)
    return value.replace("\\t", "\t")

def english_words(value):
    return re.findall(r"[A-Za-z]{2,}", re.sub(r"[(\[（]&.[)\]）]|%\w|\{\d\}", "", value))

def measure(name, output):
    english, human, got = entries(new_en), entries(later), entries(output)
    keys = [k for k in english if k[0] != "Info"]
    right = sum(normal(got.get(k, "")) == normal(human[k]) for k in keys)
    names = set(w for v in human.values() for w in english_words(v))
    to_type = sum(any(w not in names for w in english_words(got.get(k, ""))) for k in keys)
    chinese = [k for k in keys if not any(w not in names for w in english_words(got.get(k, "")))]
    chinese_right = sum(normal(got[k]) == normal(human[k]) for k in chinese)
    print(f"{name}: {len(keys)} entries, {right} as the translator's ({100*right/len(keys):.0f} %), "
          f"{to_type} left to type ({100*to_type/len(keys):.0f} %), "
          f"{len(chinese)} fully Chinese ({100*len(chinese)/len(keys):.0f} %, "
          f"{100*chinese_right/max(1,len(chinese)):.0f} % of them right)")

with tempfile.TemporaryDirectory() as tmp:
    harvested = os.path.join(tmp, "harvested.edb")
    subprocess.run([cli, "--dict", harvested, "harvest", old_en, old_zh], check=True,
                   stderr=subprocess.DEVNULL)
    out = os.path.join(tmp, "harvest.txt")
    subprocess.run([cli, "--dict", harvested, "--input", new_en, "--output", out,
                    "accel", "three", "translate", "tidy", "single"], check=True)
    measure("harvest, then translate", out)
    out = os.path.join(tmp, "reuse.txt")
    subprocess.run([cli, "--dict", starter, "--old-source", old_en, "--old-translation", old_zh,
                    "--input", new_en, "--output", out, "accel", "three", "reuse", "translate", "tidy",
                    "single"], check=True, stderr=subprocess.DEVNULL)
    measure("reuse, then translate", out)
