#include "punctuation_check.h"

#include "caption_parts.h"
#include "check_kinds.h"
#include "gbk_characters.h"

#include <string>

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
