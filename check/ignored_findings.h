#pragma once
// Findings the translator decided are intended (`check --ignore FILE`): each stays
// silent while its line's source and translation are what they were. One a line:
// the kind, the source value and the translated value, separated by Tabs, the values
// as the file holds them with "\" written "\\" and a Tab, CR or LF as "\t", "\r",
// "\n".

#include <string>
#include <string_view>
#include <vector>

class IgnoredFindings {
public:
    IgnoredFindings() = default;
    static IgnoredFindings from_text(std::string_view text);
    bool covers(std::string_view kind, std::string_view source_value, std::string_view value) const;
    bool empty() const { return lines_.empty(); }
    // The line that keeps such a finding silent.
    static std::string line_for(std::string_view kind, std::string_view source_value,
                                std::string_view value);

private:
    std::vector<std::string> lines_; // sorted
};
