#include "translation_pass.h"

#include "byte_classes.h"
#include "byte_search.h"
#include "gbk_characters.h"
#include "term_extraction.h"

#include <cstdint>
#include <cstring>

namespace {

void assign_lowered(std::string& key, std::string_view text) {
    // Copied, then lowered where it lies: a resize would clear the bytes first.
    key.assign(text.data(), text.size());
    for (char& byte : key)
        byte = ascii_lower(byte);
}

// Where key (in lower case) first occurs in text from `from` on, in any letter case;
// npos when it does not. ASCII case folding never changes a byte count, so the
// position is the same in text and in its lower-case form.
size_t find_folded(std::string_view text, std::string_view key, size_t from) {
    if (key.size() > text.size())
        return std::string_view::npos;
    for (size_t at = from; at + key.size() <= text.size(); ++at) {
        size_t k = 0;
        while (k < key.size() && ascii_lower(text[at + k]) == key[k])
            ++k;
        if (k == key.size())
            return at;
    }
    return std::string_view::npos;
}

// Whether an occurrence of the term is whole: it starts and ends between characters
// (a GBK character's second byte may be a letter) and is no part of a longer English
// word. Occurrences are asked about in rising order, so the value is walked once.
class WholeOccurrences {
public:
    WholeOccurrences(std::string_view value, std::string_view term)
        : value_(value), length_(term.size()), letter_first_(is_ascii_letter(term.front())),
          letter_last_(is_ascii_letter(term.back())) {}

    bool at(size_t start) {
        walk_to(start);
        if (walked_ != start)
            return false;
        if (letter_first_ && before_ != std::string_view::npos && walked_ - before_ == 1 &&
            is_ascii_letter(value_[before_]))
            return false;
        // Walked apart from the shared walk: the next occurrence may start inside this one.
        const size_t end = start + length_;
        size_t last = start;
        while (last < end)
            last += character_length(value_, last);
        if (last != end)
            return false;
        // A byte below 0x80 at a character boundary is a character of its own.
        return !(letter_last_ && end < value_.size() && is_ascii_letter(value_[end]));
    }

private:
    void walk_to(size_t at) {
        while (walked_ < at) {
            before_ = walked_;
            walked_ += character_length(value_, walked_);
        }
    }

    std::string_view value_;
    size_t length_;
    bool letter_first_;
    bool letter_last_;
    size_t walked_ = 0;                      // a character boundary
    size_t before_ = std::string_view::npos; // where the character before it starts
};

// Whether no byte is above 0x7F: then every byte is a character of its own and
// no boundary walk is needed.
bool all_ascii(std::string_view text) {
    uint64_t high = 0;
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        high |= word;
    }
    for (; at < text.size(); ++at)
        high |= static_cast<unsigned char>(text[at]);
    return (high & 0x8080808080808080ULL) == 0;
}

// The next whole occurrence of key (in lower case) in an ASCII text from `from` on,
// in any letter case; npos when there is none. One look at most bytes: only a byte
// that folds to the key's first one starts a comparison.
size_t find_whole_ascii(std::string_view text, std::string_view key, size_t from) {
    const char lower = key.front();
    const char upper = ascii_upper(lower);
    const bool letter_first = is_ascii_letter(lower);
    const bool letter_last = is_ascii_letter(key.back());
    for (size_t at = from; at + key.size() <= text.size(); ++at) {
        if (text[at] != lower && text[at] != upper)
            continue;
        if (letter_first && at > 0 && is_ascii_letter(text[at - 1]))
            continue;
        size_t k = 1;
        while (k < key.size() && ascii_lower(text[at + k]) == key[k])
            ++k;
        if (k != key.size())
            continue;
        const size_t end = at + key.size();
        if (letter_last && end < text.size() && is_ascii_letter(text[end]))
            continue;
        return at;
    }
    return std::string_view::npos;
}

} // namespace

void TranslationPass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
    const size_t equals = divisible_by_three(n + 1) ? find_byte(text, '=') : std::string_view::npos;
    if (equals != std::string_view::npos && (!carried_ || carried_->at(n) != LineOrigin::carried)) {
        if (append_translated(text, equals, out) && carried_)
            carried_->set(n, LineOrigin::passes);
        out.append("\r\n");
    } else {
        out.append_line(text);
    }
    progress.set_position(n);
}

// The key part, then the value part with every whole occurrence of the term, in any
// letter case, replaced by its translation. An empty term (the line ends with "=")
// replaces nothing.
bool TranslationPass::append_translated(std::string_view line, size_t equals, OutputSink& out) {
    const std::string_view value = line.substr(equals + 1);
    const std::string_view term = extract_term_of_value(value);
    out.append(line.substr(0, equals + 1));
    if (term.empty() || value.empty()) {
        out.append(value);
        return false;
    }
    assign_lowered(key_, term);
    const std::string_view translation = lookup_translation(term, key_, index_);
    size_t from = 0;
    if (all_ascii(value)) {
        for (size_t at = find_whole_ascii(value, key_, 0); at != std::string_view::npos;
             at = find_whole_ascii(value, key_, from)) {
            out.append(value.substr(from, at - from));
            out.append(translation);
            from = at + term.size();
        }
        out.append(value.substr(from));
        return from != 0;
    }
    WholeOccurrences whole(value, term);
    for (size_t at = find_folded(value, key_, 0); at != std::string_view::npos;
         at = find_folded(value, key_, at + 1)) {
        if (at < from || !whole.at(at))
            continue;
        out.append(value.substr(from, at - from));
        out.append(translation);
        from = at + term.size();
    }
    out.append(value.substr(from));
    return from != 0;
}

std::string auto_translate(const std::string& content, const DictionaryIndex& index,
                           PassProgress& progress, LineOrigins* carried) {
    TranslationPass pass(index, carried);
    return run_line_pass(content, pass, progress);
}
