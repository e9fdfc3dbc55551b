/*
 * Keeps the lines of an ignore file sorted and tells whether a finding's kind, source and
 * translation form one of them. line_for builds the same line that covers looks for.
 */
#include "ignored_findings.h"

#include "copy_text.h"

#include <algorithm>

std::string IgnoredFindings::line_for(std::string_view kind, std::string_view source_value,
                                      std::string_view value) {
    std::string line(kind);
    line += '\t';
    // The values are written as the ignore file writes them, so a covering line compares equal
    // byte for byte.
    append_copy_text(line, source_value);
    line += '\t';
    append_copy_text(line, value);
    return line;
}

IgnoredFindings IgnoredFindings::from_text(std::string_view text) {
    IgnoredFindings ignored;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        // A CR before the LF is dropped, so CR LF and LF files read alike.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            ignored.lines_.emplace_back(line);
        start = end + 1;
    }
    // Sorted once here so covers can use binary_search.
    std::sort(ignored.lines_.begin(), ignored.lines_.end());
    return ignored;
}

bool IgnoredFindings::covers(std::string_view kind, std::string_view source_value,
                             std::string_view value) const {
    // An empty list answers without building the line.
    return !lines_.empty() &&
           std::binary_search(lines_.begin(), lines_.end(), line_for(kind, source_value, value));
}
