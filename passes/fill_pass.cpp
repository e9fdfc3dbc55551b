#include "fill_pass.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr size_t block_bytes = 16 << 20;

// The value part: the bytes after the first "=", or nothing without one.
bool split_value(std::string_view line, std::string_view& value) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    value = line.substr(equals + 1);
    return true;
}

} // namespace

void FillPass::line(long, std::string_view text, OutputSink&, PassProgress&) {
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(block_bytes, text.size()));
    }
    std::string& block = blocks_.back();
    lines_.push_back({blocks_.size() - 1, block.size(), text.size()});
    block.append(text);
}

std::string_view FillPass::stored(size_t index) const {
    const StoredLine& line = lines_[index];
    return std::string_view(blocks_[line.block]).substr(line.offset, line.length);
}

void FillPass::end(long, OutputSink& out, PassProgress& progress) {
    // The first translation of every English value, from the groups translated so far.
    std::unordered_map<std::string_view, std::string_view> translations;
    for (size_t i = 1; i < lines_.size(); i += 3) {
        const std::string_view source = stored(i - 1);
        const std::string_view translation = stored(i);
        std::string_view english;
        std::string_view value;
        if (translation != source && split_value(source, english) &&
            split_value(translation, value))
            translations.emplace(english, value);
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view text = stored(i);
        std::string_view english;
        const auto found = i % 3 == 1 && text == stored(i - 1) && split_value(text, english)
                               ? translations.find(english)
                               : translations.end();
        if (found != translations.end()) {
            out.append(text.substr(0, text.size() - english.size()));
            out.append(found->second);
        } else {
            out.append(text);
        }
        out.append("\r\n");
        progress.set_position(static_cast<long>(i) + 1);
    }
}

std::string fill_repeated_lines(const std::string& content, PassProgress& progress) {
    FillPass pass;
    return run_line_pass(content, pass, progress);
}
