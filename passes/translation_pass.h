#pragma once
// 自动翻译: fills the translation lines of the three-line layout from the
// dictionary. Content is GBK bytes with CR LF lines (line_pass.h).

#include "dictionary_lookup.h"
#include "line_origins.h"
#include "line_pass.h"

#include <string>

// Line n (from 1) is a translation line when n + 1 is divisible by 3; such a line
// with "=" keeps its key part (up to and including the first "=") and has every
// whole occurrence of its term (extract_term) in the value part, in any letter case,
// replaced by lookup_translation of the term. Whole: it starts and ends between
// characters, never inside a GBK character, and no English letter stands right
// before it when the term starts with a letter, nor right after it when the term
// ends with one. Every other line is copied. Every output line ends in CR LF.
class TranslationPass : public LinePass {
public:
    // A line that `carried` says reuse carried over is copied as it is.
    // A line it translates is marked as the passes'.
    explicit TranslationPass(const DictionaryIndex& index, LineOrigins* carried = nullptr)
        : index_(index), carried_(carried) {}
    void line(long n, std::string_view text, OutputSink& out, PassProgress& progress) override;

private:
    // Whether any occurrence was replaced.
    bool append_translated(std::string_view line, size_t equals, OutputSink& out);

    const DictionaryIndex& index_;
    LineOrigins* carried_;
    std::string key_; // the term in lower case, reused from line to line
};

// The pass over the whole content. An empty content gives the empty text and
// leaves progress untouched.
std::string auto_translate(const std::string& content, const DictionaryIndex& index,
                           PassProgress& progress, LineOrigins* carried = nullptr);
