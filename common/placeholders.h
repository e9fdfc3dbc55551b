#pragma once
// Placeholders of a caption (GBK bytes): what a translation must carry over as the
// English has them.

#include <string>
#include <string_view>
#include <vector>

// Placeholders in order, each as it is written: "%s", "%ld", "%-6.2f" (flags, width
// and precision are part of it), "%1", "{0}". "%%", "%WINDIR%" and a program's own
// escapes such as "%t" are not placeholders.
std::vector<std::string> placeholders_in(std::string_view text);
// The length of the placeholder that starts at `at`, by the same rules, or 0.
size_t placeholder_length(std::string_view text, size_t at);
