#include "tidy_pass.h"

#include "byte_classes.h"
#include "byte_search.h"
#include "caption_parts.h"
#include "gbk_characters.h"

#include <algorithm>
#include <cstring>

namespace {

// The first "(&X)" with an ASCII letter or digit, or npos. "(" and "&" are never the
// second byte of a GBK character.
#if defined(__SSE2__)
size_t marker_in(const ShortLineMasks& masks) {
    // "(&" first: most lines have none, and then the letters need no look.
    const uint64_t opened = masks.of('(') & masks.of('&') >> 1;
    if (opened == 0)
        return std::string_view::npos;
    const uint64_t alnum = masks.letters() | masks.in_range('0', '9');
    const uint64_t markers = opened & alnum >> 2 & masks.of(')') >> 3;
    return markers == 0 ? std::string_view::npos : static_cast<size_t>(__builtin_ctzll(markers));
}

bool is_short(std::string_view line) {
    return line.size() >= ShortLineMasks::shortest && line.size() <= ShortLineMasks::longest;
}
#endif

size_t marker_at(std::string_view line) {
#if defined(__SSE2__)
    if (is_short(line))
        return marker_in(ShortLineMasks(line));
#endif
    for (size_t at = find_byte(line, '&'); at != std::string_view::npos;
         at = find_byte(line, '&', at + 1))
        if (at > 0 && line[at - 1] == '(' && at + 2 < line.size() && is_ascii_alnum(line[at + 1]) &&
            line[at + 2] == ')')
            return at - 1;
    return std::string_view::npos;
}

// Where the trailing "...", "…", ":", "：" and spaces of the words begin.
size_t decoration_start(std::string_view words) {
    return words.size() - trailing_decoration_length(words);
}

bool is_closers_then_decoration(std::string_view after) {
    size_t closers = 0;
    while (closers < after.size() && (after[closers] == ')' || after[closers] == ']'))
        ++closers;
    return closers > 0 && decoration_start(after.substr(closers)) == 0;
}

// A marker behind the closing quote of a quoted value ("确定"(&O)), nothing but
// spaces after it: it belongs inside.
bool is_after_closing_quote(std::string_view line, size_t at) {
    if (at == 0 || line[at - 1] != '"' || line.find('"') >= at - 1)
        return false;
    return line.find_first_not_of(' ', at + 4) == std::string_view::npos;
}

} // namespace

std::string tidy_accelerator(std::string_view line, bool keep_letter_case) {
    const size_t at = marker_at(line);
    if (at == std::string_view::npos)
        return std::string(line);
    const char letter = keep_letter_case ? line[at + 2] : ascii_upper(line[at + 2]);
    const size_t tab = std::min(tab_shortcut_start(line), line.size());
    const bool in_shortcut = at > tab;
    const bool inside_brackets =
        !in_shortcut && is_closers_then_decoration(line.substr(at + 4, tab - at - 4));
    const bool after_quote = !in_shortcut && is_after_closing_quote(line, at);
    std::string out(line);
    if (!in_shortcut && !inside_brackets && !after_quote) {
        out[at + 2] = letter;
        return out;
    }
    out.erase(at, 4);
    // A marker before the shortcut took four bytes off the way to it.
    const size_t shortcut = in_shortcut ? tab : tab - 4;
    const size_t words_end = std::min(after_quote ? at - 1 : shortcut, out.size());
    const size_t insert_at = decoration_start(std::string_view(out).substr(0, words_end));
    out.insert(insert_at, std::string("(&") + letter + ')');
    return out;
}

void TidyPass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
#if defined(__SSE2__)
    // A short line without "(&X)", as most are, goes out in one 64-byte copy from a
    // copy of it that has the room to be read so.
    char* at = is_short(text) ? out.room(text.size() + 2 + 64) : nullptr;
    if (at) {
        const ShortLineMasks masks(text);
        if (marker_in(masks) == std::string_view::npos) {
            masks.store_to(scratch_);
            std::memcpy(at, scratch_, 64);
            std::memcpy(at + text.size(), "\r\n", 2);
            out.written_to(at + text.size() + 2);
            progress.set_position(n);
            return;
        }
    }
#endif
    // Most lines hold no "(&X)" at all and go out as they came, without a copy.
    if (marker_at(text) == std::string_view::npos)
        out.append(text);
    else
        out.append(tidy_accelerator(text, origins_ && origins_->at(n) == LineOrigin::carried));
    out.append("\r\n");
    progress.set_position(n);
}

std::string tidy_accelerators(const std::string& content, PassProgress& progress) {
    TidyPass pass;
    return run_line_pass(content, pass, progress);
}
