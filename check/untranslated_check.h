#pragma once
// English left in a translation: a value still equal to its English source, or
// Chinese text that keeps a run of the source's English words.

#include "finding.h"
#include "kept_names.h"

#include <string_view>

// Untranslated: no Chinese, and the same English words as the source (accelerator
// markers and punctuation aside), where the source holds English text: two English
// words, or one that starts in a small letter, or a value that is one English word
// alone ("Next", "Subreddit:"). An English word has two letters or more and a small
// letter, so "OK", "HTML" and key names such as "Ctrl" do not count, nor do URLs,
// paths and file names; a word with a capital inside ("QuickPad") is taken for a
// name, and so is a capitalised word beside others that are no English words
// ("Windows XP", "Visual C").
// Half-translated: Chinese together with two or more words in a row, separated by
// spaces, that stand in a row in the source too. One kept word is fine.
// Neither is reported when every English word concerned is a word of a kept name.
// `run`, when given, is set to the words a half-translated value kept.
void check_untranslated(std::string_view value, std::string_view source_value, long line,
                        Findings& findings, const KeptNames& kept, std::string* run = nullptr);
// The value has English words, and all of them are words of kept names.
bool only_kept_names(std::string_view value, const KeptNames& kept);
// Whether a value holds anything to translate: two ASCII letters in a row outside
// URLs, paths, addresses and file names. Numbers and versions ("1", "2.0.1"), a URL or
// a lone letter are kept as they are.
bool has_text_to_translate(std::string_view value);
