#pragma once
// Links a translation must carry as they are: URLs ("https://..."), e-mail
// addresses and absolute file paths ("C:\Program Files\...", "/usr/share/...") of
// the source, each found verbatim in the translation.

#include "finding.h"

#include <string_view>

void check_links(std::string_view value, std::string_view source_value, long line,
                 Findings& findings);
