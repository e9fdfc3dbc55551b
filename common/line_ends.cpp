#include "line_ends.h"

#include <cstring>

std::string_view LineEndWatch::feed(std::string_view block) {
    if (block.empty())
        return block;
    if (!std::memchr(block.data(), '\n', block.size())) {
        last_was_cr_ = block.back() == '\r';
        return block;
    }
    converted_.clear();
    bool any_bare = false;
    for (size_t i = 0; i < block.size(); ++i) {
        const char byte = block[i];
        if (byte == '\n') {
            if (last_was_cr_) {
                ++crlf_count_;
            } else {
                any_bare = true;
                if (first_bare_lf_line_ == 0)
                    first_bare_lf_line_ = crlf_count_ + 1;
                if (convert_) {
                    // Converted, it ends a line like any CR LF.
                    ++crlf_count_;
                    converted_ += '\r';
                }
            }
        }
        if (convert_)
            converted_ += byte;
        last_was_cr_ = byte == '\r';
    }
    return convert_ && any_bare ? std::string_view(converted_) : block;
}

long first_bare_lf_line(std::string_view content) {
    LineEndWatch watch(false);
    watch.feed(content);
    return watch.first_bare_lf_line();
}

std::string with_crlf_line_ends(std::string_view content) {
    LineEndWatch watch(true);
    return std::string(watch.feed(content));
}
