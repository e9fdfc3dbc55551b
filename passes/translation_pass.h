#pragma once
// 自动翻译: fills the translation lines of the three-line layout from the
// dictionary. Content is GBK bytes with CR LF lines (line_pass.h).

#include "dictionary_lookup.h"
#include "line_pass.h"

#include <string>

// The pass over the whole content. Line n (from 1) is a translation line when n + 1
// is divisible by 3; such a line with "=" keeps its key part (up to and including
// the first "=") and has every occurrence of its term (extract_term) in the value
// part, in any letter case, replaced by lookup_translation of the term. Every other
// line is copied. Every output line ends in CR LF. An empty content gives the empty
// text and leaves progress untouched.
std::string auto_translate(const std::string& content, const DictionaryIndex& index,
                           PassProgress& progress);
