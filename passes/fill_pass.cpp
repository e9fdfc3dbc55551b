/*
 * Fills untranslated translation lines from the first translated group with the same English
 * value. Lines count from 1, so n % 3 == 1 is a source line and n % 3 == 2 its translation. learn
 * builds the map and write applies it. After look_ahead, every line is learnt before line writes;
 * otherwise line holds the input, and end learns it and then writes it. The map holds views, so
 * their text must last: held blocks, or copies made by kept.
 */
#include "fill_pass.h"

#include <algorithm>

namespace {

// 16 MiB per block; a longer text gets a block of its own size.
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

std::string_view FillPass::kept(std::string_view text) {
    // A full block is never grown: appends within the reserved capacity do not reallocate, so
    // earlier views stay valid.
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(block_bytes, text.size()));
    }
    std::string& block = blocks_.back();
    block.append(text);
    return std::string_view(block).substr(block.size() - text.size());
}

void FillPass::learn(long n, std::string_view text, bool lasting) {
    if (n % 3 == 1) {
        // Look-ahead text may not outlive the call, so it is copied.
        source_ = lasting ? text : std::string_view(source_copy_.assign(text));
        return;
    }
    std::string_view english;
    std::string_view value;
    // Skipped: separators, a translation still equal to its source, lines without "=", and values
    // already known, so the first group wins.
    if (n % 3 != 2 || text == source_ || !split_value(source_, english) ||
        !split_value(text, value) || translations_.count(english) != 0)
        return;
    if (lasting)
        translations_.emplace(english, value);
    else
        translations_.emplace(kept(english), kept(value));
}

void FillPass::write(long n, std::string_view text, OutputSink& out) {
    std::string_view english;
    // Filled only for a line equal to the source line just above it and not carried by reuse; its
    // value is then the English looked up.
    const auto found = n % 3 == 2 && !translations_.empty() && text == above_ &&
                               (!carried_ || carried_->at(n) != LineOrigin::carried) &&
                               split_value(text, english)
                           ? translations_.find(english)
                           : translations_.end();
    if (found != translations_.end()) {
        // With "Save" learnt as "X", "Save=Save" becomes "Save=X".
        out.append(text.substr(0, text.size() - english.size()));
        out.append(found->second);
        // Written by a pass: a later reuse in the chain must not take it for typed.
        if (carried_)
            carried_->set(n, LineOrigin::passes);
        out.append("\r\n");
    } else {
        out.append_line(text);
    }
    if (n % 3 == 1)
        above_.assign(text);
}

void FillPass::look_ahead(long n, std::string_view text) {
    learn(n, text, false);
}

void FillPass::looked_ahead(long) {
    looked_ahead_ = true;
}

void FillPass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
    if (looked_ahead_) {
        write(n, text, out);
        progress.set_position(n);
        return;
    }
    kept(text);
    lengths_.push_back(text.size());
}

// The held lines in order: a line that did not fit its block began the next one,
// so a block whose bytes are used up gives way to the next.
class FillPass::Lines {
public:
    explicit Lines(const FillPass& pass) : pass_(pass) {}
    std::string_view next() {
        const std::string& block = pass_.blocks_[block_];
        // An empty line reads the same from either block.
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
    if (looked_ahead_)
        return;
    const long count = static_cast<long>(lengths_.size());
    {
        Lines lines(*this);
        for (long n = 1; n <= count; ++n)
            learn(n, lines.next(), true);
    }
    Lines lines(*this);
    for (long n = 1; n <= count; ++n) {
        write(n, lines.next(), out);
        progress.set_position(n);
    }
}

std::string fill_repeated_lines(const std::string& content, PassProgress& progress,
                                LineOrigins* carried) {
    FillPass pass(carried);
    return run_line_pass(content, pass, progress);
}
