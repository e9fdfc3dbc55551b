#include "translation_pass.h"

#include "byte_classes.h"
#include "byte_search.h"
#include "term_extraction.h"

#include <algorithm>

namespace {

void assign_lowered(std::string& key, std::string_view text) {
    key.resize(text.size());
    std::transform(text.begin(), text.end(), key.begin(), ascii_lower);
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

} // namespace

void TranslationPass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
    const size_t equals = divisible_by_three(n + 1) ? find_byte(text, '=') : std::string_view::npos;
    if (equals != std::string_view::npos && (!carried_ || carried_->at(n) != LineOrigin::carried))
        append_translated(text, equals, out);
    else
        out.append(text);
    out.append("\r\n");
    progress.set_position(n);
}

// The key part, then the value part with every occurrence of the term, in any letter
// case, replaced by its translation. An empty term (the line ends with "=") replaces
// nothing.
void TranslationPass::append_translated(std::string_view line, size_t equals, OutputSink& out) {
    const std::string_view term = extract_term(line);
    const std::string_view value = line.substr(equals + 1);
    out.append(line.substr(0, equals + 1));
    if (term.empty() || value.empty()) {
        out.append(value);
        return;
    }
    assign_lowered(key_, term);
    const std::string_view translation = lookup_translation(term, key_, index_);
    size_t from = 0;
    for (size_t at = find_folded(value, key_, 0); at != std::string_view::npos;
         at = find_folded(value, key_, from)) {
        out.append(value.substr(from, at - from));
        out.append(translation);
        from = at + term.size();
    }
    out.append(value.substr(from));
}

std::string auto_translate(const std::string& content, const DictionaryIndex& index,
                           PassProgress& progress, const LineOrigins* carried) {
    TranslationPass pass(index, carried);
    return run_line_pass(content, pass, progress);
}
