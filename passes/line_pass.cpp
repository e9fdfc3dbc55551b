/*
 * Splits CR LF content into lines and drives a pass over them. run_line_pass counts the lines,
 * sets the progress maximum, lets a reading-ahead pass see every line through a LookAheadFeed,
 * then feeds the content again through a LineFeed that hands each line to the pass and ends it.
 * LineFeed keeps a block's unfinished tail in partial_, so a block may split a line, even between
 * its CR and LF.
 */
#include "line_pass.h"

#include "byte_search.h"

#include <algorithm>

namespace {

// The CR of the first CR LF in [from, end), or end when there is none. An LF that
// follows no CR is an ordinary byte of the line; the first one met is noted in
// `bare` when asked for and not noted yet.
const char* line_end(const char* from, const char* end, const char** bare = nullptr) {
    // begin keeps lf[-1] from being read before the range, so an LF at its first byte counts as
    // bare.
    const char* const begin = from;
    for (;;) {
        const char* lf = find_byte(from, end, '\n');
        if (lf == end)
            return end;
        if (lf > begin && lf[-1] == '\r')
            return lf - 1;
        if (bare && !*bare)
            *bare = lf;
        from = lf + 1;
    }
}

} // namespace

LineSource::LineSource(const std::string& content) {
    lines_.reserve(content.size() / 32 + 1);
    const char* const end = content.data() + content.size();
    const char* start = content.data();
    // The lines are views into content, which must outlive the source; a content ending in CR LF
    // gets an empty last line.
    for (const char* cr = line_end(start, end); cr != end; cr = line_end(start, end)) {
        lines_.emplace_back(start, static_cast<size_t>(cr - start));
        start = cr + 2;
    }
    lines_.emplace_back(start, static_cast<size_t>(end - start));
}

std::string_view LineSource::line(long index) const {
    if (index < 0 || index >= count())
        return {};
    return lines_[static_cast<size_t>(index)];
}

TextSink::TextSink(size_t expected_size) : text_(expected_size, '\0') {
    next_ = text_.data();
    end_ = next_ + text_.size();
}

void TextSink::overflow(std::string_view bytes) {
    const size_t used = static_cast<size_t>(next_ - text_.data());
    // Grows to at least double: 100 bytes full with 30 more gives 200. resize may move the data,
    // so both pointers are rebuilt from the used count before append retries, which then fits.
    text_.resize(std::max(text_.size() * 2, used + bytes.size()));
    next_ = text_.data() + used;
    end_ = text_.data() + text_.size();
    append(bytes);
}

std::string TextSink::take() {
    text_.resize(static_cast<size_t>(next_ - text_.data()));
    std::string text = std::move(text_);
    // The moved-from string is cleared to a known empty state and both pointers meet, so a later
    // append overflows and regrows.
    text_.clear();
    next_ = end_ = text_.data();
    return text;
}

void LinePass::end(long, OutputSink&, PassProgress&) {}

LineFeed::LineFeed(LinePass& pass, OutputSink& out, PassProgress& progress)
    : pass_(pass), out_(out), progress_(progress) {}

void LineFeed::feed(std::string_view block) {
    if (block.empty())
        return;
    any_bytes_ = true;
    const char* next = block.data();
    const char* const end = next + block.size();
    const char* bare = nullptr;
    if (!partial_.empty()) {
        // A CR that ended the last block may pair with an LF that starts this one.
        const char* cr =
            partial_.back() == '\r' && *next == '\n' ? next - 1 : line_end(next, end, &bare);
        note_bare_line_feed(bare);
        if (cr == end) {
            partial_.append(next, end);
            return;
        }
        if (cr < next)
            partial_.pop_back();
        else
            partial_.append(next, cr);
        hand_over(partial_);
        partial_.clear();
        next = cr + 2;
    }
    each_byte(next, end, '\n', [&](const char* lf) {
        if (lf > next && lf[-1] == '\r') {
            note_bare_line_feed(bare);
            hand_over(std::string_view(next, static_cast<size_t>(lf - 1 - next)));
            next = lf + 1;
        } else if (!bare) {
            bare = lf;
        }
    });
    note_bare_line_feed(bare);
    // An empty remainder means the block ended on CR LF; finish still hands it over as an empty
    // last line.
    partial_.assign(next, end);
}

void LineFeed::finish() {
    // Only a block with bytes sets any_bytes_, so a content of empty blocks gets no end and no
    // flush.
    if (!any_bytes_)
        return;
    // One line holding CRs: a file whose lines end in CR alone.
    if (count_ == 0 && partial_.find('\r') != std::string::npos)
        cr_line_ends_ = true;
    hand_over(partial_);
    partial_.clear();
    pass_.end(count_, out_, progress_);
    progress_.set_position(0);
    out_.flush();
}

// reader_, nothing_ and no_progress_ are declared before feed_, so they exist when feed_ binds
// them.
LookAheadFeed::LookAheadFeed(LinePass& pass)
    : reader_(pass), feed_(reader_, nothing_, no_progress_) {}

FeedSink::FeedSink(LineFeed& next, size_t capacity) : next_feed_(next), buffer_(capacity, '\0') {
    next_ = buffer_.data();
    end_ = next_ + buffer_.size();
}

void FeedSink::flush() {
    const char* const start = buffer_.data();
    next_feed_.feed(std::string_view(start, static_cast<size_t>(next_ - start)));
    next_ = buffer_.data();
}

void FeedSink::overflow(std::string_view bytes) {
    flush();
    // A block at least the buffer's size goes on directly instead of being copied; a smaller one
    // fits now, since flush emptied the buffer.
    if (bytes.size() >= buffer_.size()) {
        next_feed_.feed(bytes);
        return;
    }
    std::memcpy(next_, bytes.data(), bytes.size());
    next_ += bytes.size();
}

long line_count(std::string_view content) {
    if (content.empty())
        return 0;
    long count = 1;
    const char* const end = content.data() + content.size();
    for (const char* cr = line_end(content.data(), end); cr != end; cr = line_end(cr + 2, end))
        ++count;
    return count;
}

namespace {

void run_counted(std::string_view content, long count, LinePass& pass, PassProgress& progress,
                 OutputSink& out) {
    progress.set_maximum(count);
    // A reading-ahead pass sees the same content twice: all of it first to learn from, then line
    // by line to write.
    if (pass.reads_ahead()) {
        LookAheadFeed look_ahead(pass);
        look_ahead.feed(content);
        look_ahead.finish();
    }
    LineFeed feed(pass, out, progress);
    feed.feed(content);
    feed.finish();
}

} // namespace

void run_line_pass(std::string_view content, LinePass& pass, PassProgress& progress,
                   OutputSink& out) {
    if (!content.empty())
        run_counted(content, line_count(content), pass, progress, out);
}

std::string run_line_pass(std::string_view content, LinePass& pass, PassProgress& progress) {
    if (content.empty())
        return {};
    const long count = line_count(content);
    // 1000 bytes in 50 lines at the default 1.1 reserve 1100 + 100 + 16 = 1216 bytes.
    TextSink out(
        static_cast<size_t>(static_cast<double>(content.size()) * pass.output_per_input()) +
        static_cast<size_t>(count) * 2 + 16);
    run_counted(content, count, pass, progress, out);
    return out.take();
}
