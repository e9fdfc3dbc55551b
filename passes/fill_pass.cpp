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
    blocks_.back().append(text);
    lengths_.push_back(text.size());
}

// The stored lines in order: a line that did not fit its block began the next one,
// so a block whose bytes are used up gives way to the next.
class FillPass::Lines {
public:
    explicit Lines(const FillPass& pass) : pass_(pass) {}
    std::string_view next() {
        const std::string& block = pass_.blocks_[block_];
        if (offset_ == block.size() && block_ + 1 < pass_.blocks_.size()) {
            ++block_;
            offset_ = 0;
        }
        const std::string_view line =
            std::string_view(pass_.blocks_[block_]).substr(offset_, pass_.lengths_[index_++]);
        offset_ += line.size();
        return line;
    }

private:
    const FillPass& pass_;
    size_t block_ = 0;
    size_t offset_ = 0;
    size_t index_ = 0;
};

void FillPass::end(long, OutputSink& out, PassProgress& progress) {
    const size_t count = lengths_.size();
    // The first translation of every English value, from the groups translated so far.
    std::unordered_map<std::string_view, std::string_view> translations;
    {
        Lines lines(*this);
        for (size_t i = 0; i + 1 < count; i += 3) {
            const std::string_view source = lines.next();
            const std::string_view translation = lines.next();
            if (i + 2 < count)
                lines.next();
            std::string_view english;
            std::string_view value;
            if (translation != source && split_value(source, english) &&
                split_value(translation, value))
                translations.emplace(english, value);
        }
    }
    Lines lines(*this);
    std::string_view above;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view text = lines.next();
        std::string_view english;
        const auto found = i % 3 == 1 && text == above && split_value(text, english)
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
        above = text;
    }
}

std::string fill_repeated_lines(const std::string& content, PassProgress& progress) {
    FillPass pass;
    return run_line_pass(content, pass, progress);
}
