#include "untranslated_check.h"

#include "accelerator_check.h"
#include "byte_classes.h"
#include "check_kinds.h"
#include "gbk_characters.h"
#include "placeholders.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kind(kind_name(CheckKind::untranslated));

struct Word {
    std::string_view text;
    size_t start = 0;
    size_t end = 0;
    bool follows_space = false; // only spaces between it and the word before
};

bool same_word(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

// Names of keys on a keyboard, which a translation keeps as they are.
bool is_key_name(std::string_view word) {
    static const char* const names[] = {"ctrl",  "alt",  "shift",     "del",  "ins",  "esc",
                                        "tab",   "home", "end",       "pgup", "pgdn", "enter",
                                        "space", "num",  "backspace", "win",  "cmd"};
    return std::find_if(std::begin(names), std::end(names),
                        [&](const char* name) { return same_word(word, name); }) != std::end(names);
}

// A token (between spaces and Tabs) that names a file, a path, an address or a URL.
bool is_technical(std::string_view token) {
    if (token.find("://") != std::string_view::npos ||
        token.find_first_of("@/\\") != std::string_view::npos)
        return true;
    for (size_t i = 1; i + 1 < token.size(); ++i)
        if (token[i] == '.' && is_ascii_alnum(token[i - 1]) && is_ascii_letter(token[i + 1]))
            return true;
    return false;
}

void words_of_token(std::string_view text, size_t token_start, size_t token_end,
                    std::vector<Word>& words) {
    for (size_t i = token_start; i < token_end;) {
        if (!is_ascii_letter(text[i])) {
            i += character_length(text, i);
            continue;
        }
        Word word;
        word.start = i;
        while (i < token_end && (is_ascii_letter(text[i]) || text[i] == '\''))
            ++i;
        word.end = i;
        word.text = text.substr(word.start, word.end - word.start);
        if (!words.empty()) {
            const std::string_view gap =
                text.substr(words.back().end, word.start - words.back().end);
            word.follows_space =
                !gap.empty() && gap.find_first_not_of(' ') == std::string_view::npos;
        }
        words.push_back(word);
    }
}

// The English words of a text with its accelerator markers dropped.
std::vector<Word> words_of(std::string_view text) {
    std::vector<Word> words;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            end += character_length(text, end);
        end = std::min(end, text.size());
        if (!is_technical(text.substr(i, end - i)))
            words_of_token(text, i, end, words);
        i = end;
    }
    return words;
}

bool is_english_word(const Word& word, std::string_view text) {
    if (word.end - word.start < 2 || is_key_name(word.text))
        return false;
    for (size_t i = word.start; i < word.end; ++i)
        if (is_ascii_lower(text[i]))
            return true;
    return false;
}

// One capitalised word alone ("Windows", "Tahoma", "QuickPad") is most often a name
// that stays as it is, so it takes two English words or one in small letters.
bool holds_english_text(const std::vector<Word>& words, std::string_view text) {
    int count = 0;
    for (const Word& word : words) {
        if (!is_english_word(word, text))
            continue;
        if (++count >= 2 || is_ascii_lower(text[word.start]))
            return true;
    }
    return false;
}

bool same_words(const std::vector<Word>& a, const std::vector<Word>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Word& x, const Word& y) { return same_word(x.text, y.text); });
}

bool stand_in_a_row(const std::vector<Word>& words, std::string_view first,
                    std::string_view second) {
    for (size_t i = 1; i < words.size(); ++i)
        if (words[i].follows_space && same_word(words[i - 1].text, first) &&
            same_word(words[i].text, second))
            return true;
    return false;
}

// The words from first to last read as English text, not as a name: two English
// words, or one in small letters. "Windows XP" is a name, as it is on a line alone.
bool run_reads_as_text(const std::vector<Word>& words, size_t first, size_t last,
                       std::string_view text) {
    const std::vector<Word> run(words.begin() + static_cast<long>(first),
                                words.begin() + static_cast<long>(last) + 1);
    return holds_english_text(run, text);
}

// The first run of words that the source has in a row too and that reads as text,
// as [first, last].
bool kept_run(const std::vector<Word>& words, const std::vector<Word>& source_words,
              std::string_view text, size_t& first, size_t& last) {
    for (size_t i = 1; i < words.size(); ++i) {
        if (!words[i].follows_space ||
            !stand_in_a_row(source_words, words[i - 1].text, words[i].text))
            continue;
        if (!is_english_word(words[i - 1], text) && !is_english_word(words[i], text))
            continue;
        first = i - 1;
        last = i;
        while (last + 1 < words.size() && words[last + 1].follows_space)
            ++last;
        if (run_reads_as_text(words, first, last, text))
            return true;
        i = last;
    }
    return false;
}

// "QuickPad", "PhotoBox": a capital inside a word marks a name.
bool is_camel_case(std::string_view word) {
    return std::any_of(word.begin() + 1, word.end(), is_ascii_upper);
}

// The value is one English word and nothing else that reads as words ("Next",
// "&Subreddit:"), which left as its source is untranslated, unlike a name.
bool is_one_plain_word(const std::vector<Word>& words, std::string_view text) {
    return words.size() == 1 && is_english_word(words[0], text) && !is_camel_case(words[0].text);
}

// Every English word from first to last is a word of a kept name.
bool all_kept(const std::vector<Word>& words, size_t first, size_t last, std::string_view text,
              const KeptNames& kept) {
    if (kept.empty())
        return false;
    bool any = false;
    for (size_t i = first; i <= last && i < words.size(); ++i) {
        if (!is_english_word(words[i], text))
            continue;
        if (!kept.covers(words[i].text))
            return false;
        any = true;
    }
    return any;
}

// Two ASCII letters with only spaces between them: without that, Chinese text holds
// no run of kept words, and the words need not be looked at.
bool may_keep_a_run(std::string_view text) {
    bool after_letter = false;
    bool after_space = false;
    for (size_t i = 0; i < text.size(); i += character_length(text, i)) {
        if (is_ascii_letter(text[i])) {
            if (after_space)
                return true;
            after_letter = true;
        } else if (text[i] == ' ' && after_letter) {
            after_space = true;
        } else {
            after_letter = after_space = false;
        }
    }
    return false;
}

// The kept run as the translator wrote it: a placeholder that its first word ends
// ("%d" of "%d of") and placeholders right after it stay with it, so the quote
// reads "%d of %d", not "d of".
std::string_view quoted_run(std::string_view text, const Word& first, const Word& last) {
    size_t start = first.start;
    for (size_t back = 1; back <= 8 && back <= first.start; ++back) {
        const size_t at = first.start - back;
        if (text[at] == '%' && at + placeholder_length(text, at) >= first.end) {
            start = at;
            break;
        }
    }
    size_t end = last.end;
    for (;;) {
        size_t next = end;
        while (next < text.size() && text[next] == ' ')
            ++next;
        const size_t length = placeholder_length(text, next);
        if (length == 0)
            break;
        end = next + length;
    }
    return text.substr(start, end - start);
}

} // namespace

bool only_kept_names(std::string_view value, const KeptNames& kept) {
    const std::string text = without_markers(value);
    const std::vector<Word> words = words_of(text);
    return all_kept(words, 0, words.size(), text, kept);
}

void check_untranslated(std::string_view value, std::string_view source_value, long line,
                        Findings& findings, const KeptNames& kept, std::string* run) {
    const bool chinese = holds_chinese(value);
    if (chinese && !may_keep_a_run(value))
        return;
    const std::string text = without_markers(value);
    const std::string source_text = without_markers(source_value);
    const std::vector<Word> source_words = words_of(source_text);
    const bool english_source = holds_english_text(source_words, source_text);
    if (!english_source && (chinese || !is_one_plain_word(source_words, source_text)))
        return;
    const std::vector<Word> words = words_of(text);
    if (!chinese) {
        if (same_words(words, source_words) && !all_kept(words, 0, words.size(), text, kept))
            findings.push_back({Finding::File::checked, line, kind, "未翻译：" + quoted(text)});
        return;
    }
    size_t first = 0;
    size_t last = 0;
    if (kept_run(words, source_words, text, first, last) &&
        !all_kept(words, first, last, text, kept)) {
        const std::string_view kept_words = quoted_run(text, words[first], words[last]);
        findings.push_back(
            {Finding::File::checked, line, kind, "部分未翻译：" + quoted(kept_words)});
        if (run)
            *run = std::string(kept_words);
    }
}

bool has_text_to_translate(std::string_view value) {
    size_t start = 0;
    while (start < value.size()) {
        const size_t end = std::min(value.find_first_of(" \t", start), value.size());
        const std::string_view token = value.substr(start, end - start);
        if (!is_technical(token))
            for (size_t i = 0; i + 1 < token.size(); ++i)
                if (is_ascii_letter(token[i]) && is_ascii_letter(token[i + 1]))
                    return true;
        start = end + 1;
    }
    return false;
}
