// Feeds arbitrary files to every glossary reader through the import: the first
// byte picks the format, the rest is the file. Whatever comes in, the reader
// either reads it or refuses it with a message; it never crashes, reads out of
// bounds or takes memory without bound.

#include "dictionary_exchange.h"
#include "file_operations.h"
#include "record_merge.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const extensions[] = {"tsv", "csv", "po", "mo", "tbx"};

std::string scratch_file(const char* extension) {
    static const std::string directory = [] {
        char pattern[] = "/tmp/lexiro-fuzz-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return directory + "/input." + extension;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char* extension = extensions[data[0] % std::size(extensions)];
    const std::string path = scratch_file(extension);
    // Written plainly, without the flush a real save makes, so a run tries many inputs.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 ||
        !write_all(fd, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)))
        std::abort();
    ::close(fd);
    std::vector<DictionaryEntry> records;
    RecordMerge merge(records);
    Failure failure;
    if (!import_file(path, merge, failure) && failure.message().empty())
        std::abort(); // a refusal always says why
    for (const DictionaryEntry& record : records)
        if (record.english.size() > longest_field || record.chinese.size() > longest_field)
            std::abort();
    return 0;
}
