#pragma once
// Punctuation a translation gets wrong in Chinese terms: the source's ending
// ("...", ":", "?", "!") lost or changed in kind, the Chinese forms counting as the
// same ("…", "：", "？", "！"); half-width punctuation between two Chinese
// characters, where zh-CN writes full width; and brackets or Chinese quotes that do
// not pair up, or pair a half-width one with a full-width one ("（…)"), where the
// source's own pair up.

#include "finding.h"

#include <string_view>

void check_punctuation(std::string_view value, std::string_view source_value, long line,
                       Findings& findings);
