#pragma once
// What the dictionary knows about a source line: the records whose 英文 stands in
// the line's value as a whole word or phrase (ASCII case ignored, accelerator
// markers ignored), longest phrase first, each once. GBK bytes throughout.

#include "dictionary_lookup.h"

#include <string>
#include <string_view>
#include <vector>

struct GlossaryHint {
    std::string english; // as the dictionary holds it
    std::string chinese;
};

// At most `limit` hints for the value (the bytes after a line's first "=").
std::vector<GlossaryHint> glossary_hints(std::string_view value, const DictionaryIndex& index,
                                         size_t limit = 9);
