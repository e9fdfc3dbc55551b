#pragma once
// One problem the check found: the file and line it points at, a short English
// kind for scripts to sort by, and a Chinese message (UTF-8) for the translator.

#include <string>
#include <string_view>
#include <vector>

struct Finding {
    // Most findings point into the checked file; a key the translation lacks
    // points at its line in the source.
    enum class File { checked, source };
    File file = File::checked;
    long line = 0; // from 1
    std::string kind;
    std::string message;
    // The line of an ignore file that keeps this finding silent (ignored_findings.h);
    // empty for a finding no pair of values stands behind.
    std::string ignore_line = {};
};

using Findings = std::vector<Finding>;
