#include "language_file.h"

#include "gbk_characters.h"
#include "text_operations.h"

#include <algorithm>
#include <cstring>

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The "]" of a section header, "[name]" alone or followed by a comment ("[name] ;
// note", "[name] # note"), or 0 when the line is none.
size_t section_header_end(std::string_view bare) {
    if (bare.front() != '[')
        return 0;
    if (bare.back() == ']' && bare.size() >= 2)
        return bare.size() - 1;
    size_t close = 1; // whole characters: a GBK character's second byte may be "]"
    while (close < bare.size() && bare[close] != ']')
        close += character_length(bare, close);
    if (close >= bare.size())
        return 0;
    const std::string_view rest = trimmed(bare.substr(close + 1));
    return !rest.empty() && (rest[0] == ';' || rest[0] == '#') ? close : 0;
}

} // namespace

void classify_language_line(FileLine& line, std::string_view& section) {
    const std::string_view bare = trimmed(line.text);
    line.value = line.text;
    if (bare.empty()) {
        line.kind = LineKind::blank;
    } else if (bare[0] == ';' || bare[0] == '#' || starts_with(bare, "//")) {
        line.kind = LineKind::comment;
    } else if (const size_t close = section_header_end(bare); close != 0) {
        line.kind = LineKind::section;
        section = trimmed(bare.substr(1, close - 1));
    } else {
        line.kind = LineKind::entry;
        const size_t equals = line.text.find('=');
        if (equals != std::string_view::npos) {
            line.key = trimmed(line.text.substr(0, equals));
            line.value = line.text.substr(equals + 1);
        }
    }
    line.section = section;
}

namespace {

// The layout rule over groups as they come: how many groups had a key, how many of
// them changed it, whether any translation line had text.
struct LayoutCount {
    bool any_text = false;
    size_t keyed_groups = 0;
    size_t changed_keys = 0;

    // The group's third line must be empty.
    bool group(const FileLine& source, const FileLine& translation, const FileLine& third) {
        if (!third.text.empty())
            return false;
        any_text = any_text || !translation.text.empty();
        if (!source.key.empty() || !translation.key.empty()) {
            ++keyed_groups;
            changed_keys += source.key != translation.key;
        }
        return true;
    }
    // Translating leaves the keys alone; a slip of the hand may change one in ten.
    bool layout() const { return any_text && changed_keys * 10 <= keyed_groups; }
};

} // namespace

std::vector<FileLine> split_language_file(std::string_view content) {
    std::vector<FileLine> lines;
    lines.reserve(static_cast<size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
    for_each_language_line(content, [&](const FileLine& line) { lines.push_back(line); });
    return lines;
}

bool is_three_line_layout(std::string_view content) {
    // A group at a time; lines past the last whole group must be empty.
    FileLine group[3];
    size_t in_group = 0;
    size_t groups = 0;
    bool broken = false;
    LayoutCount count;
    for_each_language_line(content, [&](const FileLine& line) {
        if (broken)
            return;
        group[in_group++] = line;
        if (in_group < 3)
            return;
        in_group = 0;
        ++groups;
        broken = !count.group(group[0], group[1], group[2]);
    });
    for (size_t i = 0; i < in_group; ++i)
        broken = broken || !group[i].text.empty();
    return !broken && groups > 0 && count.layout();
}

bool is_three_line_layout(const std::vector<FileLine>& lines) {
    size_t count = lines.size();
    while (count % 3 != 0 && lines[count - 1].text.empty())
        --count;
    if (count < 3 || count % 3 != 0)
        return false;
    LayoutCount layout;
    for (size_t i = 0; i < count; i += 3)
        if (!layout.group(lines[i], lines[i + 1], lines[i + 2]))
            return false;
    return layout.layout();
}

void LayoutWatch::line(std::string_view text) {
    const long position = number_++ % 3;
    if (broken_at_ != 0)
        return;
    FileLine line;
    line.text = text;
    std::string_view section;
    if (position != 2)
        classify_language_line(line, section);
    if (position == 0) {
        source_key_.assign(line.key);
    } else if (position == 1) {
        if (line.key != source_key_)
            broken_at_ = number_;
    } else if (!text.empty()) {
        broken_at_ = number_;
    } else if (!source_key_.empty()) {
        ++whole_keyed_groups_;
    }
}

long first_broken_layout_line(const std::vector<FileLine>& lines) {
    LayoutWatch watch;
    for (const FileLine& line : lines)
        watch.line(line.text);
    return watch.first_broken_line();
}

long first_broken_layout_line(std::string_view content) {
    LayoutWatch watch;
    for (size_t start = 0; watch.first_broken_line() == 0;) {
        const size_t end = content.find("\r\n", start);
        watch.line(content.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 2;
    }
    return watch.first_broken_line();
}
