#pragma once
// The dictionary as a glossary (`check --dict`): a term found whole in the source
// (one to four words, letter case ignored) whose dictionary translation the
// translation does not hold is reported as `term`. Off unless asked: the dictionary
// is a starting point, and translators vary it.

#include "finding.h"

#include <string>
#include <string_view>
#include <unordered_map>

class GlossaryTerms {
public:
    // A term (GBK English) and its translation (GBK); the first of an English stays.
    void add(std::string_view english, std::string_view chinese);
    bool empty() const { return terms_.empty(); }
    void check(std::string_view value, std::string_view source_value, long line,
               Findings& findings) const;

private:
    // Looked up only, never walked: the report follows the words' order.
    std::unordered_map<std::string, std::string> terms_; // small-letter English -> Chinese
};
