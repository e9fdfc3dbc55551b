// Builds the starter dictionary from its text source: one "english<TAB>中文" line
// each, UTF-8. Leaves a dictionary already at the target alone, since the one
// beside the programs may hold the user's own entries.

#include "dictionary_table.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "tsv_format.h"

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message) {
    std::cerr << "make_dictionary: " << message << '\n';
    return 1;
}

// Takes the records the TSV reader gives and holds the source to the starter's
// rules; the first fault names the term it was found at.
class StarterEntries : public RecordSink {
public:
    explicit StarterEntries(std::string source) : source_(std::move(source)) {}

    void record(const std::string& english, const std::string& chinese) override {
        if (!fault_.empty())
            return;
        if (chinese.find('\t') != std::string::npos)
            return bad(english, "expected one tab between the term and its translation");
        if (english.empty() || chinese.empty())
            return bad(english, "empty term or translation");
        // The lookup lower-cases the term before comparing, so a key with a
        // capital letter could never be found.
        for (const char c : english)
            if (c >= 'A' && c <= 'Z')
                return bad(english, "the term must be lower case");
        if (!seen_.insert(english).second)
            return bad(english, "duplicate term");
        entries_.push_back({gbk_from_utf8(english), gbk_from_utf8(chinese)});
    }
    void skip(SkipReason) override {
        if (fault_.empty())
            fault_ = source_ + ": a line without a tab between the term and its translation";
    }

    const std::string& fault() const { return fault_; }
    const std::vector<DictionaryEntry>& entries() const { return entries_; }

private:
    void bad(const std::string& english, const std::string& why) {
        fault_ = source_ + ": " + english + ": " + why;
    }

    std::string source_;
    std::string fault_;
    std::set<std::string> seen_;
    std::vector<DictionaryEntry> entries_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_dictionary SOURCE.tsv TARGET.edb\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string target = argv[2];
    if (file_exists(target))
        return 0;

    StarterEntries entries(source);
    Failure failure;
    if (!tsv_format().read(source, entries, failure))
        return fail(failure.message());
    if (!entries.fault().empty())
        return fail(entries.fault());

    // Built aside and renamed, so an interrupted build never leaves a half-written
    // dictionary that later builds would keep.
    if (!write_dictionary_file(target, entries.entries(), &failure))
        return fail(failure.message());
    std::cout << "make_dictionary: wrote " << entries.entries().size() << " entries to " << target
              << '\n';
    return 0;
}
