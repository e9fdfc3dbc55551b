#pragma once
// English left in a translation: a value still equal to its English source, or
// Chinese text that keeps a run of the source's English words.

#include "finding.h"

#include <string_view>

// Untranslated: no Chinese, and the same English words as the source (accelerator
// markers and punctuation aside), where the source holds English text: two English
// words, or one that starts in a small letter. An English word has two letters or more
// and a small letter, so "OK", "HTML" and key names such as "Ctrl" do not count, nor
// do URLs, paths and file names; one capitalised word alone is taken for a name.
// Half-translated: Chinese together with two or more words in a row, separated by
// spaces, that stand in a row in the source too. One kept word is fine.
void check_untranslated(std::string_view value, std::string_view source_value, long line,
                        Findings& findings);
