#pragma once
// Numbers of the source a translation lost or changed: each run of digits of the
// source's words (placeholders, the marker and the Tab shortcut left out) must stand
// in the translation, or, from 1 to 10, as a Chinese numeral ("2 files": 两个文件).

#include "finding.h"

#include <string_view>

void check_numbers(std::string_view value, std::string_view source_value, long line,
                   Findings& findings);
