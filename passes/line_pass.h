#pragma once
// The frame that every line pass shares. Content is GBK bytes whose lines are
// separated by CR LF; a lone CR or LF is an ordinary byte inside a line, and a
// content that ends in CR LF has an empty last line. A pass sees the lines once, in
// order, numbered from 1, and writes its output to a sink, every output line
// followed by CR LF. An empty content has no lines: the pass writes nothing and
// leaves the progress untouched, and callers end there without changing anything.
//
// The content may arrive whole (the window) or in blocks of any size (the
// command-line tool reading a file, or the next pass of a chain reading the one
// before), and the output may be kept whole or passed on as it fills, so a pass
// never needs the whole input or output in memory.

#include "byte_copy.h"
#include "byte_search.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Where a pass reports its progress: the window's progress bar, or nothing.
class PassProgress {
public:
    virtual ~PassProgress() = default;
    virtual void set_maximum(long maximum) = 0;
    virtual void set_position(long position) = 0;
};

class NoProgress : public PassProgress {
public:
    void set_maximum(long) override {}
    void set_position(long) override {}
};

// The lines of a whole content by index, for code that looks at lines out of order.
class LineSource {
public:
    explicit LineSource(const std::string& content);
    long count() const { return static_cast<long>(lines_.size()); }
    // The line at a 0-based index, without its CR LF; the empty text past the end.
    std::string_view line(long index) const;

private:
    std::vector<std::string_view> lines_;
};

// Where a pass writes. append copies into the free space between next_ and end_;
// what does not fit goes to overflow, which drains the buffer (writes it out, feeds
// it on) or grows it.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    void append(std::string_view bytes) {
        if (bytes.size() > static_cast<size_t>(end_ - next_)) {
            overflow(bytes);
            return;
        }
        copy_bytes(next_, bytes.data(), bytes.size());
        next_ += bytes.size();
    }
    // A line and its CR LF. A line of 16 to 64 bytes, as most are, goes in one 64-byte
    // copy from a copy of it that has the room to be read so: no copy's length
    // decides a branch.
    void append_line(std::string_view line) {
#if defined(__SSE2__)
        if (line.size() >= ShortLineMasks::shortest && line.size() <= ShortLineMasks::longest &&
            line.size() + 2 + 64 <= static_cast<size_t>(end_ - next_)) {
            ShortLineMasks(line).store_to(line_copy_);
            std::memcpy(next_, line_copy_, 64);
            std::memcpy(next_ + line.size(), "\r\n", 2);
            next_ += line.size() + 2;
            return;
        }
#endif
        append(line);
        append("\r\n");
    }
    // Passes on what is buffered; the collecting sink keeps it.
    virtual void flush() {}
    // Where `size` bytes can be written in place, or null when the buffer has no
    // room for them (then append); written_to says how far the writing went.
    char* room(size_t size) {
        return size <= static_cast<size_t>(end_ - next_) ? next_ : nullptr;
    }
    void written_to(char* end) {
        next_ = end;
    }

protected:
    // Takes bytes that do not fit; afterwards next_ and end_ frame free space again.
    virtual void overflow(std::string_view bytes) = 0;
    char* next_ = nullptr;
    char* end_ = nullptr;

private:
    alignas(16) char line_copy_[64] = {};
};

// Collects the whole output in one text.
class TextSink : public OutputSink {
public:
    explicit TextSink(size_t expected_size = 0);
    // The output so far; the sink is empty afterwards.
    std::string take();

protected:
    void overflow(std::string_view bytes) override;

private:
    std::string text_;
};

// One pass: sees every line once, in order.
class LinePass {
public:
    virtual ~LinePass() = default;
    // Line number n (from 1), without its CR LF.
    virtual void line(long n, std::string_view text, OutputSink& out, PassProgress& progress) = 0;
    // After the last line; count is the line count.
    virtual void end(long count, OutputSink& out, PassProgress& progress);
    // About how many output bytes a pass writes per input byte, so an output kept
    // whole grows once instead of many times.
    virtual double output_per_input() const { return 1.1; }

    // A pass whose output depends on lines still to come (a later line may teach an
    // earlier one) is shown every line first when the input can be read twice, and
    // can then write its lines as they come instead of holding them all.
    virtual bool reads_ahead() const { return false; }
    virtual void look_ahead(long, std::string_view) {}
    // After the last line looked at; count is the line count.
    virtual void looked_ahead(long) {}
};

// Splits content that arrives in blocks into lines and hands them to a pass.
class LineFeed {
public:
    LineFeed(LinePass& pass, OutputSink& out, PassProgress& progress);
    void feed(std::string_view block);
    // After the last block: the last line, the pass's end, progress position 0 and
    // a flush of the sink. Nothing at all for a content without bytes.
    void finish();
    // The line (from 1) of the first LF that follows no CR, or 0: a file whose lines
    // end in bare LF is one long line to every pass.
    long first_bare_lf_line() const { return first_bare_lf_line_; }
    // Whether the whole content was one line holding CRs: its lines end in CR alone
    // (an old Mac editor's), and every pass took it for one line.
    bool cr_line_ends() const { return cr_line_ends_; }

private:
    void hand_over(std::string_view line) { pass_.line(++count_, line, out_, progress_); }
    // `bare`, when set, lies in the line about to be handed over.
    void note_bare_line_feed(const char*& bare) {
        if (bare && first_bare_lf_line_ == 0)
            first_bare_lf_line_ = count_ + 1;
        bare = nullptr;
    }

    LinePass& pass_;
    OutputSink& out_;
    PassProgress& progress_;
    std::string partial_; // the start of a line whose end has not arrived yet
    long count_ = 0;
    long first_bare_lf_line_ = 0;
    bool cr_line_ends_ = false;
    bool any_bytes_ = false;
};

// Shows a pass that reads ahead every line of its input, split as LineFeed splits
// them, in blocks of any size.
class LookAheadFeed {
public:
    explicit LookAheadFeed(LinePass& pass);
    void feed(std::string_view block) { feed_.feed(block); }
    void finish() { feed_.finish(); }

private:
    class Reader : public LinePass {
    public:
        explicit Reader(LinePass& pass) : pass_(pass) {}
        void line(long n, std::string_view text, OutputSink&, PassProgress&) override {
            pass_.look_ahead(n, text);
        }
        void end(long count, OutputSink&, PassProgress&) override { pass_.looked_ahead(count); }

    private:
        LinePass& pass_;
    };

    Reader reader_;
    TextSink nothing_;
    NoProgress no_progress_;
    LineFeed feed_;
};

// Hands what one pass writes to the next pass of a chain, a buffer at a time.
class FeedSink : public OutputSink {
public:
    explicit FeedSink(LineFeed& next, size_t capacity = 1 << 20);
    void flush() override;

protected:
    void overflow(std::string_view bytes) override;

private:
    LineFeed& next_feed_;
    std::string buffer_;
};

// The number of lines of a content: 0 when it is empty, else its CR LF count + 1.
long line_count(std::string_view content);

// A pass over a whole content: the maximum is the line count, set before the
// first line.
void run_line_pass(std::string_view content, LinePass& pass, PassProgress& progress,
                   OutputSink& out);
// The same, with the output kept whole and returned.
std::string run_line_pass(std::string_view content, LinePass& pass, PassProgress& progress);

// Whether a line-number expression leaves no remainder on division by 3. Line
// numbers are whole numbers, so the integer remainder is exact.
inline bool divisible_by_three(long value) {
    return value % 3 == 0;
}
