/*
 * Turns records from outside into the form the lookup compares against, and names each reason a
 * record is refused in English and Chinese.
 */
#include "record_normalisation.h"

#include "byte_classes.h"
#include "text_operations.h"

#include <algorithm>
#include <array>

namespace {

struct ReasonNames {
    const char* english;
    const char* chinese;
};

// Indexed by the SkipReason value, so the entries must stay in the enum's order and count.
const std::array<ReasonNames, skip_reason_count> reason_names = {{
    {"no term", "没有英文词条"},
    {"no translation", "没有译文"},
    {"a line break inside", "含有换行"},
    {"not an English and Chinese pair", "不是英文和中文的一对"},
    {"fuzzy", "译文待定(fuzzy)"},
    {"obsolete", "已废弃"},
    {"plural forms", "有复数形式"},
    {"translation equals the source", "译文与原文相同"},
    {"translation still holds the English term", "译文中仍有英文词条"},
    {"the format cannot hold it", "该格式无法保存"},
    {"the term is only part of the English", "词条只是原文的一部分"},
    {"a field longer than 64 KB", "过长"},
    {"a NUL byte inside", "含有 NUL 字节"},
    {"bytes that are not UTF-8", "含有不合 UTF-8 编码的字节"},
}};

} // namespace

const char* skip_reason_english(SkipReason reason) {
    return reason_names[static_cast<size_t>(reason)].english;
}

const char* skip_reason_chinese(SkipReason reason) {
    return reason_names[static_cast<size_t>(reason)].chinese;
}

std::string english_as_looked_up(const std::string& english) {
    std::string out = without_accelerator(english);
    out.erase(std::remove(out.begin(), out.end(), '&'), out.end());
    return to_lower(std::move(out));
}

std::optional<SkipReason> unusable_record(const std::string& english, const std::string& chinese) {
    const auto has_line_break = [](const std::string& text) {
        // A CR or an LF alone is enough.
        return text.find_first_of("\r\n") != std::string::npos;
    };
    // The checks run in this order and the first that fails is the reason given: a record with
    // both fields empty counts as empty_term, and an overlong field that also holds a NUL counts
    // as too_long.
    if (english.empty())
        return SkipReason::empty_term;
    if (chinese.empty())
        return SkipReason::no_translation;
    // A field of exactly longest_field bytes passes; only a longer one is refused, and this runs
    // before the byte scans below.
    if (english.size() > longest_field || chinese.size() > longest_field)
        return SkipReason::too_long;
    if (english.find('\0') != std::string::npos || chinese.find('\0') != std::string::npos)
        return SkipReason::nul_inside;
    if (has_line_break(english) || has_line_break(chinese))
        return SkipReason::line_break;
    return std::nullopt;
}
