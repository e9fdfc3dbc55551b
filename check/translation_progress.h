#pragma once
// How far the translation of a three-line layout (GBK, CR LF lines) has come. Each
// group whose lines have a key is one entry; its translation line is
// - untranslated when it still equals its source line's value (one with anything to
//   translate: not a number, version or URL alone), or holds the same
//   English words with no Chinese (the check's untranslated rule; a single word
//   such as "Cancel" left as the source counts here too), unless its English is
//   all kept names;
// - to review when the check reports anything else on it (English words kept in
//   Chinese, markers, placeholders, shortcuts, bytes);
// - translated otherwise.

#include "kept_names.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TranslationProgress {
    long entries = 0;
    long untranslated = 0;
    long to_review = 0;
    std::vector<long> untranslated_lines; // translation lines (from 1), in order
    long translated() const { return entries - untranslated; }
};

// Nothing when the content is not in the three-line layout.
std::optional<TranslationProgress> translation_progress(std::string_view content,
                                                        const KeptNames& kept = KeptNames());

// "已翻译 N / M 行（P%），未翻译 K 行，需核对 R 行" (UTF-8).
std::string progress_text(const TranslationProgress& progress);

// The next untranslated line after `line` (before it, going backwards), going round
// past the end; 0 when there is none.
long next_untranslated_line(const TranslationProgress& progress, long line, bool forward);
