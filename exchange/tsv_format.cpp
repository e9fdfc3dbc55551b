#include "tsv_format.h"

#include "file_operations.h"
#include "text_encoding.h"

namespace {

// Cuts the text into lines as it comes and hands each line's record to the sink.
// A line longer than two fields can be is not kept: its record is skipped as too
// long, so one endless line costs no more memory than a short one.
class TsvLines {
public:
    explicit TsvLines(RecordSink& sink) : sink_(sink) {}

    void feed(std::string_view text) {
        for (size_t start = 0;;) {
            const size_t end = text.find('\n', start);
            if (end == std::string_view::npos) {
                append(text.substr(start));
                return;
            }
            append(text.substr(start, end - start));
            end_line();
            start = end + 1;
        }
    }

    void finish() {
        if (!line_.empty() || overlong_)
            end_line();
    }

private:
    static constexpr size_t longest_line = 2 * (longest_field + 1) + 1;

    void append(std::string_view piece) {
        if (overlong_)
            return;
        if (line_.size() + piece.size() > longest_line) {
            overlong_ = true;
            std::string().swap(line_);
            return;
        }
        line_.append(piece);
    }

    void end_line() {
        report_line();
        line_.clear();
        overlong_ = false;
    }

    void report_line() {
        if (overlong_) {
            sink_.skip(SkipReason::too_long);
            return;
        }
        std::string_view line(line_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            return;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            sink_.skip(SkipReason::not_a_pair);
            return;
        }
        sink_.record(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
    }

    RecordSink& sink_;
    std::string line_;
    bool overlong_ = false;
};

class TsvFormat : public ExchangeFormat {
public:
    const char* name() const override { return "TSV"; }
    const char* description() const override { return "制表符分隔文本"; }
    std::vector<std::string> extensions() const override { return {"tsv", "tab"}; }

    bool read(const std::string& path, RecordSink& sink, Failure& failure) const override {
        GlossaryText text;
        if (!text.open(path, failure))
            return false;
        sink.encoding(text.encoding());
        TsvLines lines(sink);
        std::string block;
        for (bool first = true; text.next(block, failure); first = false) {
            if (first)
                sink.expect(text.expected_lines(block));
            lines.feed(block);
        }
        if (!failure.reason.empty())
            return false;
        for (const long line : text.invalid_lines())
            sink.invalid_line(line);
        lines.finish();
        return true;
    }

    bool can_write() const override { return true; }

    bool write_record(const ExchangeRecord& record, long, std::string& out) const override {
        // A tab in the term or a line break anywhere would read back as another record.
        if (record.english.find_first_of("\t\r\n") != std::string::npos ||
            record.chinese.find_first_of("\r\n") != std::string::npos)
            return false;
        out += record.english;
        out += '\t';
        out += record.chinese;
        out += '\n';
        return true;
    }
};

} // namespace

const ExchangeFormat& tsv_format() {
    static const TsvFormat format;
    return format;
}
