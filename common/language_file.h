#pragma once
// A language file as the check sees it: GBK lines separated by CR LF (a lone CR or
// LF stays inside its line), "[name]" section headers (a comment after one, "[name]
// ; note" or "[name] # note", belongs to it), comments, and entries of the
// form key=value or plain text. Every view points into the content the caller keeps.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

enum class LineKind { blank, comment, section, entry };

struct FileLine {
    long number = 0; // from 1
    LineKind kind = LineKind::blank;
    std::string_view text;    // without its CR LF
    std::string_view key;     // before the first "=", spaces trimmed; empty without one
    std::string_view value;   // after the first "="; the whole text without one
    std::string_view section; // name of the section the line lies in; "" before the first
};

// A value that opens a double quote it does not close (KEY="first line): programs'
// files continue such a value on the lines after it, up to the one that closes it.
bool opens_quoted_value(std::string_view value);
// The most lines after the first that one value is taken to continue on.
constexpr size_t longest_quoted_value = 32;

// Sets kind, key, value and section of a line whose number and text are set;
// `section` is the name of the section open before it, and a section header opens
// its own.
void classify_language_line(FileLine& line, std::string_view& section);

// Calls visit with each line of the content, classified, in order, without keeping them.
template <typename Visit> void for_each_language_line(std::string_view content, Visit visit) {
    std::string_view section;
    size_t start = 0;
    long number = 1;
    for (;;) {
        size_t end = start;
        for (;;) {
            const void* found = std::memchr(content.data() + end, '\n', content.size() - end);
            if (!found) {
                end = std::string_view::npos;
                break;
            }
            end = static_cast<size_t>(static_cast<const char*>(found) - content.data());
            if (end > start && content[end - 1] == '\r')
                break;
            ++end;
        }
        FileLine line;
        line.number = number++;
        if (end == std::string_view::npos) {
            line.text = content.substr(start);
            classify_language_line(line, section);
            visit(line);
            return;
        }
        line.text = content.substr(start, end - 1 - start);
        classify_language_line(line, section);
        visit(line);
        start = end + 1;
    }
}

// Cuts an inline comment (";" after a space or Tab, to the end) that a value and its
// source value both end in alike, with the blanks before it: a comment the
// translator left as it stood is no part of either value.
void cut_shared_inline_comment(std::string_view& value, std::string_view& source_value);

// As many lines as the editor shows: a content ending in CR LF has an empty last line.
std::vector<FileLine> split_language_file(std::string_view content);

// The layout of 转成三行: source line, translation line, empty line, for every entry;
// the translation line has the source line's key in at least nine groups in ten.
// Empty lines after the last group's separator do not count: every pass ends its
// content with CR LF, which adds one.
bool is_three_line_layout(const std::vector<FileLine>& lines);
// The same over a whole content, a line at a time, without holding the lines.
bool is_three_line_layout(std::string_view content);

// The same over lines that come one at a time, from anywhere: what it keeps of a
// line it copies.
class LayoutCheck {
public:
    void line(std::string_view text);
    // Whether the lines so far are a three-line layout.
    bool holds() const;
    // What keeps them from being one, in Chinese, with the line; "请先转成三行" alone
    // for content that never was one. Empty when they are one.
    std::string problem() const;

private:
    long position_ = 0;
    std::string source_key_part_; // the source line up to its first '='
    bool broken_ = false;
    bool any_text_ = false;
    bool partial_text_ = false; // a line of a group not yet whole holds text
    size_t groups_ = 0;
    size_t keyed_groups_ = 0;
    size_t changed_keys_ = 0;
    long problem_line_ = 0;           // the third line that is not empty
    long first_changed_key_line_ = 0; // the first translation line with another key
    bool broken_in_first_group_ = false;
    bool first_group_key_changed_ = false;
    bool last_line_empty_ = false;
};

// The problem of a whole content, as LayoutCheck::problem says it.
std::string layout_problem(std::string_view content);

// Whether the line at a 0-based index is a translation line of the layout: the second
// of its group of three.
inline bool is_translation_line_index(size_t index) {
    return index % 3 == 1;
}

// Watches lines, one at a time, for where a content that starts in the three-line
// layout stops being in it: a translation line whose key differs from its source
// line's, or a third line that is not empty. Deleting one line shifts every group
// after it, and 转成单行 would then keep source lines instead of translations.
// The first broken line of a whole content, as LayoutWatch sees it; 0 for none.
long first_broken_layout_line(std::string_view content);

class LayoutWatch {
public:
    void line(std::string_view text);
    // The first broken line (from 1); 0 when the layout is whole, or when no group
    // with a key stood whole before the break (the content is no layout at all).
    long first_broken_line() const { return whole_keyed_groups_ > 0 ? broken_at_ : 0; }

private:
    long number_ = 0;
    std::string source_key_;
    long whole_keyed_groups_ = 0;
    long broken_at_ = 0;
};

long first_broken_layout_line(const std::vector<FileLine>& lines);
