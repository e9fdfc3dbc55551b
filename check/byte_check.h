#pragma once
// The bytes of a line: GBK that the target program can show, line ends that are
// CR LF only, and no trailing spaces the source does not have.

#include "finding.h"

#include <string_view>

// A byte that starts no GBK character, a character that only GB18030 has (four
// bytes; only for a GBK target, since UTF-8 and UTF-16 hold every character), and a
// lone CR or LF inside the line: each reported once a line.
void check_line_bytes(std::string_view text, long line, bool gbk_target, Findings& findings);
// Spaces at the end of the translated line that the source value does not end in.
void check_trailing_spaces(std::string_view text, std::string_view source_value, long line,
                           Findings& findings);
// Spaces the source does not have: at the start, two in a row inside the value, or an
// ideographic space ("　").
void check_spacing(std::string_view value, std::string_view source_value, long line,
                   Findings& findings);
