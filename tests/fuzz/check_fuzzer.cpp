// Feeds arbitrary bytes to the check of a finished translation, with and without a
// source (a NUL byte in the input splits it into translation and source). Every
// finding has its kind and its message.

#include "translation_check.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view content = input.substr(0, split);
    const std::optional<std::string_view> source =
        split == std::string_view::npos ? std::nullopt
                                        : std::optional<std::string_view>(input.substr(split + 1));
    for (const Finding& finding : check_translation(content, source))
        if (finding.kind.empty() || finding.message.empty())
            std::abort();
    check_translation(input, std::nullopt);
    return 0;
}
