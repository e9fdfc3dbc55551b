#pragma once
// A word doubled by mistake: an English word twice in a row ("the the"), or one of
// the Chinese function characters that never stand twice (的的, 了了, 是是, 在在,
// 和和, 与与, 把把, 被被, 将将), when the source has no such doubling.

#include "finding.h"

#include <string_view>

void check_repeated(std::string_view value, std::string_view source_value, long line,
                    Findings& findings);
