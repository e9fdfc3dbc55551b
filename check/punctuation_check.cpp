#include "punctuation_check.h"

#include "caption_parts.h"
#include "check_kinds.h"
#include "gbk_characters.h"
#include "gbk_codec.h"

#include <string>
#include <vector>

namespace {

enum class Ending { none, ellipsis, colon, question, exclamation };

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// How the words end, marker and Tab shortcut left out, spaces trimmed.
Ending ending_of(std::string_view value) {
    const CaptionParts parts = split_caption(value);
    std::string text = parts.words + parts.trailing;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (ends_with(text, "...") || ends_with(text, "\xA1\xAD"))
        return Ending::ellipsis;
    if (ends_with(text, ":") || ends_with(text, "\xA3\xBA"))
        return Ending::colon;
    if (ends_with(text, "?") || ends_with(text, "\xA3\xBF"))
        return Ending::question;
    if (ends_with(text, "!") || ends_with(text, "\xA3\xA1"))
        return Ending::exclamation;
    return Ending::none;
}

// UTF-8, as the messages are.
const char* ending_name(Ending ending) {
    switch (ending) {
    case Ending::ellipsis:
        return "省略号";
    case Ending::colon:
        return "冒号";
    case Ending::question:
        return "问号";
    case Ending::exclamation:
        return "感叹号";
    case Ending::none:
        break;
    }
    return "标点";
}

// A Chinese character of GBK: two bytes, outside the rows of symbols.
bool is_chinese_at(std::string_view text, size_t at) {
    if (at >= text.size() || character_length(text, at) != 2)
        return false;
    const auto lead = static_cast<unsigned char>(text[at]);
    return lead < 0xA1 || lead > 0xA9;
}

// The brackets and Chinese quotes that pair up: half and full width of a family
// close each other only in the same width, as "（…)" reads wrong. ASCII quotes are
// left out: a language file quotes whole values with them.
struct Bracket {
    std::string_view open;
    std::string_view close;
    int family;
};
constexpr Bracket brackets[] = {
    {"(", ")", 0},
    {"\xA3\xA8", "\xA3\xA9", 0}, // （ ）
    {"[", "]", 1},
    {"\xA3\xDB", "\xA3\xDD", 1}, // ［ ］
    {"\xA1\xBE", "\xA1\xBF", 1}, // 【 】
    {"{", "}", 2},
    {"\xA3\xFB", "\xA3\xFD", 2}, // ｛ ｝
    {"\xA1\xB6", "\xA1\xB7", 3}, // 《 》
    {"\xA1\xB8", "\xA1\xB9", 4}, // 「 」
    {"\xA1\xB0", "\xA1\xB1", 5}, // “ ”
    {"\xA1\xAE", "\xA1\xAF", 6}, // ‘ ’
};

// The bracket opened or closed by the character at `at`, or null.
const Bracket* bracket_at(std::string_view text, size_t at, size_t length, bool& opens) {
    const std::string_view character = text.substr(at, length);
    for (const Bracket& bracket : brackets) {
        if (character == bracket.open || character == bracket.close) {
            opens = character == bracket.open;
            return &bracket;
        }
    }
    return nullptr;
}

// The first bracket that does not pair up, as "“（”与“)”" or "“（”没有配对", UTF-8; empty
// when every one does.
std::string unpaired_bracket(std::string_view text) {
    std::vector<const Bracket*> open;
    for (size_t at = 0; at < text.size();) {
        const size_t length = character_length(text, at);
        bool opens = false;
        const Bracket* bracket = bracket_at(text, at, length, opens);
        at += length;
        if (!bracket)
            continue;
        if (opens) {
            open.push_back(bracket);
            continue;
        }
        if (open.empty())
            return "\"" + utf8_from_gbk(std::string(bracket->close)) + "\"没有配对";
        const Bracket* opener = open.back();
        open.pop_back();
        if (opener != bracket)
            return "\"" + utf8_from_gbk(std::string(opener->open)) + "\"与\"" +
                   utf8_from_gbk(std::string(bracket->close)) + "\"配成了一对";
    }
    return open.empty() ? std::string()
                        : "\"" + utf8_from_gbk(std::string(open.back()->open)) + "\"没有配对";
}

void add(Findings& findings, long line, std::string message) {
    findings.push_back({Finding::File::checked, line,
                        std::string(kind_name(CheckKind::punctuation)), std::move(message)});
}

} // namespace

void check_punctuation(std::string_view value, std::string_view source_value, long line,
                       Findings& findings) {
    const Ending source = ending_of(source_value);
    if (source != Ending::none) {
        const Ending translated = ending_of(value);
        if (translated == Ending::none)
            add(findings, line,
                std::string("原文以") + ending_name(source) + "结尾，译文没有：" + quoted(value));
        else if (translated != source)
            add(findings, line,
                std::string("原文以") + ending_name(source) + "结尾，译文以" +
                    ending_name(translated) + "结尾：" + quoted(value));
    }
    // A source whose own brackets do not pair up (a list's "1)") asks for nothing.
    if (unpaired_bracket(source_value).empty()) {
        const std::string unpaired = unpaired_bracket(value);
        if (!unpaired.empty())
            add(findings, line, "括号或引号不成对：" + unpaired + "：" + quoted(value));
    }
    size_t previous = std::string_view::npos;
    for (size_t at = 0; at < value.size(); at += character_length(value, at)) {
        const char c = value[at];
        const bool half_width =
            c == ',' || c == ';' || c == ':' || c == '?' || c == '!' || c == '(' || c == ')';
        if (half_width && previous != std::string_view::npos && is_chinese_at(value, previous) &&
            is_chinese_at(value, at + 1)) {
            add(findings, line,
                std::string("中文之间用了半角的 \"") + c + "\"，应为全角：" + quoted(value));
            return;
        }
        previous = at;
    }
}
