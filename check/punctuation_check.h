#pragma once
// Punctuation a translation gets wrong in Chinese terms: the source's ending
// ("...", ":", "?", "!") lost or changed in kind, the Chinese forms counting as the
// same ("…", "：", "？", "！"); and half-width punctuation between two Chinese
// characters, where zh-CN writes full width.

#include "finding.h"

#include <string_view>

void check_punctuation(std::string_view value, std::string_view source_value, long line,
                       Findings& findings);
