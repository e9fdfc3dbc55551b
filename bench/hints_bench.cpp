// Prints how long the glossary hints (词典提示, Ctrl+G) take for one line against a
// dictionary of 1,000,000 records: the load once, as the hints window does when it
// opens, then each line of a realistic release's source values, timed one by one.
// The goal is a line's hints within 50 ms.

#include "glossary_hints.h"

#include "measure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Menu items, dialog texts and messages as a program's language file holds them.
const char* const values[] = {
    "&Open File...\tCtrl+O",
    "Save &As...",
    "Print Pre&view",
    "Find &Next\tF3",
    "Cannot open the file %s because it is being used by another program.",
    "Do you want to save the changes you made to %s before closing?",
    "Sync interval (minutes):",
    "Show hidden files and folders in the file list",
    "The selected printer is not available. Choose another printer and try again.",
    "E&xit",
};

DictionaryIndex bench_index(long records) {
    DictionaryIndex index;
    index.reserve(static_cast<size_t>(records));
    const char* const phrases[] = {"open",    "open file",   "file",          "save",
                                   "save as", "print",       "preview",       "find",
                                   "next",    "cannot open", "the file",      "program",
                                   "changes", "close",       "sync interval", "hidden files",
                                   "folders", "printer",     "try again",     "exit"};
    for (const char* phrase : phrases)
        index.add(phrase, "\xCA\xF5\xD3\xEF");
    for (long i = static_cast<long>(index.size()); i < records; ++i)
        index.add("term " + std::to_string(i) + " of the generated glossary",
                  "\xCA\xF5\xD3\xEF" + std::to_string(i));
    return index;
}

} // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
    DictionaryIndex index;
    const double load = seconds([&] { index = bench_index(records); });
    std::printf("dictionary of %ld records built in %.2f s\n", records, load);

    std::vector<double> times;
    size_t hints = 0;
    for (int round = 0; round < 100; ++round)
        for (const char* value : values)
            times.push_back(seconds([&] { hints += glossary_hints(value, index).size(); }) * 1e6);
    std::sort(times.begin(), times.end());
    std::printf("hints for one line: median %.1f us, slowest %.1f us over %zu lines (%zu hints; "
                "goal 50 ms)\n",
                times[times.size() / 2], times.back(), times.size(), hints);
    return 0;
}
