#include "language_file.h"

#include "byte_classes.h"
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

void cut_shared_inline_comment(std::string_view& value, std::string_view& source_value) {
    const auto is_blank = [](char byte) { return byte == ' ' || byte == '\t'; };
    size_t semicolon = source_value.find(';');
    while (semicolon != std::string_view::npos &&
           (semicolon == 0 || !is_blank(source_value[semicolon - 1])))
        semicolon = source_value.find(';', semicolon + 1);
    if (semicolon == std::string_view::npos)
        return;
    const std::string_view comment = source_value.substr(semicolon);
    if (value.size() <= comment.size() || value.substr(value.size() - comment.size()) != comment ||
        !is_blank(value[value.size() - comment.size() - 1]))
        return;
    const auto cut = [&](std::string_view text, size_t at) {
        while (at > 0 && is_blank(text[at - 1]))
            --at;
        return text.substr(0, at);
    };
    value = cut(value, value.size() - comment.size());
    source_value = cut(source_value, semicolon);
}

std::vector<FileLine> split_language_file(std::string_view content) {
    std::vector<FileLine> lines;
    lines.reserve(static_cast<size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
    for_each_language_line(content, [&](const FileLine& line) { lines.push_back(line); });
    return lines;
}

bool is_three_line_layout(std::string_view content) {
    LayoutCheck check;
    for_each_language_line(content, [&](const FileLine& line) { check.line(line.text); });
    return check.holds();
}

bool is_three_line_layout(const std::vector<FileLine>& lines) {
    LayoutCheck check;
    for (const FileLine& line : lines)
        check.line(line.text);
    return check.holds();
}

namespace {

// A line up to and with its first "=": all that decides its key, read faster than
// the whole line.
std::string_view key_part(std::string_view text) {
    const size_t equals = text.find('=');
    return equals == std::string_view::npos ? text : text.substr(0, equals + 1);
}

std::string_view key_of(std::string_view key_part) {
    // The usual entry, "KEY=" with a key that starts in a letter, digit or "_", is no
    // comment or section header: its key is what stands before the "=".
    const char first = key_part.empty() ? '\0' : key_part.front();
    if (key_part.size() > 1 && key_part.back() == '=' && (is_ascii_alnum(first) || first == '_'))
        return trimmed(key_part.substr(0, key_part.size() - 1));
    FileLine line;
    line.text = key_part;
    std::string_view section;
    classify_language_line(line, section);
    return line.key;
}

} // namespace

void LayoutCheck::line(std::string_view text) {
    const long position = position_++ % 3;
    if (broken_)
        return;
    if (position == 2) {
        // The group's third line must be empty.
        broken_ = !text.empty();
        if (broken_) {
            problem_line_ = position_;
            broken_in_first_group_ = groups_ == 0;
        }
        partial_text_ = false;
        ++groups_;
        return;
    }
    partial_text_ = partial_text_ || !text.empty();
    last_line_empty_ = text.empty();
    if (position == 0) {
        source_key_part_.assign(key_part(text));
        return;
    }
    any_text_ = any_text_ || !text.empty();
    // Most translation lines begin as their source line does: one key, read once.
    const std::string_view own = key_part(text);
    const std::string_view key = key_of(own);
    const std::string_view source_key = own == source_key_part_ ? key : key_of(source_key_part_);
    if (!source_key.empty() || !key.empty()) {
        ++keyed_groups_;
        if (source_key != key) {
            ++changed_keys_;
            if (first_changed_key_line_ == 0)
                first_changed_key_line_ = position_;
            if (groups_ == 0)
                first_group_key_changed_ = true;
        }
    }
}

bool LayoutCheck::holds() const {
    // Lines past the last whole group must be empty, but a last group may end at its
    // translation line: a file saved without its last separator and line end.
    // Translating leaves the keys alone; a slip of the hand may change one in ten.
    // (An empty last line is the one after the content's last line end.)
    const bool ends_at_a_translation = position_ % 3 == 2 && !last_line_empty_;
    const size_t groups = groups_ + (ends_at_a_translation ? 1 : 0);
    return !broken_ && (!partial_text_ || ends_at_a_translation) && groups > 0 && any_text_ &&
           changed_keys_ * 10 <= keyed_groups_;
}

std::string LayoutCheck::problem() const {
    if (holds())
        return {};
    // Content that never was a layout needs 转成三行; a layout broken further on would
    // be laid out a second time by it, so the place is named instead.
    if (groups_ == 0 || broken_in_first_group_ || first_group_key_changed_ ||
        changed_keys_ * 2 > keyed_groups_)
        return "请先转成三行";
    if (broken_) {
        // A deleted line shows first as a translation line with its neighbour's key.
        const bool key_first =
            first_changed_key_line_ != 0 && first_changed_key_line_ < problem_line_;
        return "第 " + std::to_string(key_first ? first_changed_key_line_ : problem_line_) +
               " 行起三行结构被打乱：" +
               (key_first ? "译文行与原文行的键不同" : "每组的第三行应当是空行");
    }
    if (changed_keys_ * 10 > keyed_groups_)
        return std::to_string(keyed_groups_) + " 组中有 " + std::to_string(changed_keys_) +
               " 组的译文行与原文行的键不同（第一处在第 " +
               std::to_string(first_changed_key_line_) + " 行），不像三行结构";
    return "第 " + std::to_string(position_) + " 行：最后一组不完整";
}

std::string layout_problem(std::string_view content) {
    LayoutCheck check;
    for_each_language_line(content, [&](const FileLine& line) { check.line(line.text); });
    return check.problem();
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

bool opens_quoted_value(std::string_view value) {
    const std::string_view bare = trimmed(value);
    return !bare.empty() && bare.front() == '"' && bare.find('"', 1) == std::string_view::npos;
}
