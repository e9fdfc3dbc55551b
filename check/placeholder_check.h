#pragma once
// What a translation must carry over unchanged: placeholders ("%s", "%d", "%1",
// "{0}") and the shortcut written after a Tab ("&New\tCtrl+N").

#include "finding.h"
#include "placeholders.h"

#include <string>
#include <string_view>
#include <vector>

// Placeholders present in one value and not the other, by kind and count.
void check_placeholders(std::string_view value, std::string_view source_value, long line,
                        Findings& findings);

// The text after the first Tab, accelerator markers dropped, spaces trimmed; empty
// without a Tab.
std::string tab_shortcut(std::string_view text);
// A Tab shortcut in the source and not in the translation, the other way round, or
// a different one (letter case ignored).
void check_tab_shortcut(std::string_view value, std::string_view source_value, long line,
                        Findings& findings);
