#pragma once
// Markup and escapes a translation must carry: HTML/XML tags ("<br/>", "<a href=...>",
// "</b>") by name, as many as the source has; entities ("&amp;", "&#160;") only of the
// source's, which the translation may also say in words; and the "\n" and "\r"
// escapes a file writes, as many as the source has.

#include "finding.h"

#include <string_view>

void check_markup(std::string_view value, std::string_view source_value, long line,
                  Findings& findings);
void check_escapes(std::string_view value, std::string_view source_value, long line,
                   Findings& findings);
