/*
 * Reads and writes comma-separated glossaries. read feeds the file, block by block from
 * GlossaryText, into CsvRows, a byte-at-a-time state machine. CsvRows hands each finished row to a
 * handler, which drops blank rows and a first-row header, reports rows of fewer than two fields as
 * skipped and delivers the rest as records. finish must follow the last block, to flush a held CR
 * and a final row with no line end. Writing quotes a field only where needed and frames the file
 * with a byte order mark and a header row.
 */
#include "csv_format.h"

#include "file_operations.h"
#include "text_encoding.h"
#include "text_operations.h"

#include <algorithm>
#include <functional>

namespace {

const std::string byte_order_mark = "\xEF\xBB\xBF";

// Splits RFC 4180 text into rows of fields as the text comes, block by block. A
// row keeps its first two fields and drops the rest, and a field keeps no more
// than one byte past the longest a record may hold (enough for the record to be
// skipped as too long), so no file makes a row large.
class CsvRows {
public:
    using RowHandler = std::function<void(const std::vector<std::string>& fields, long row)>;

    // start_row gives the row one empty field, so a row with no characters still has one field.
    explicit CsvRows(RowHandler handle) : handle_(std::move(handle)) { start_row(); }

    void feed(std::string_view text) {
        for (const char c : text)
            take(c);
    }

    // False when a quoted field never ends (row_start_line() then says where it
    // began).
    bool finish() {
        if (state_ == State::quoted)
            return false;
        // A CR that was the last byte is kept as text. A last row without a line end is still
        // delivered, and an empty text delivers no row.
        if (pending_cr_)
            append('\r');
        if (row_started_)
            end_row();
        return true;
    }

    long row_start_line() const { return row_start_line_; }

private:
    enum class State { unquoted, quoted, quote_in_quoted };
    static constexpr size_t fields_kept = 2;

    void start_row() {
        fields_.assign(1, std::string());
        field_length_ = 0;
        quoted_seen_ = false;
        dropping_field_ = false;
        row_started_ = false;
        row_start_line_ = line_;
    }

    void end_row() {
        handle_(fields_, rows_++);
        start_row();
    }

    void append(char c) {
        ++field_length_;
        // The size test comes before the append, so a field already at longest_field takes one
        // more byte and can hold at most longest_field + 1. field_length_ counts every byte, kept
        // or not.
        if (!dropping_field_ && fields_.back().size() <= longest_field)
            fields_.back() += c;
    }

    void next_field() {
        field_length_ = 0;
        quoted_seen_ = false;
        // fields_ may grow to three entries: the first two plus one holding the third field's
        // text. Dropping starts at the third comma, so "a,b,c,d" gives the row a, b, c.
        if (fields_.size() < fields_kept + 1) {
            fields_.emplace_back();
            dropping_field_ = false;
        } else {
            // Fields past the first two are never read; one stands for them all.
            dropping_field_ = true;
        }
    }

    void take(char c) {
        row_started_ = true;
        if (state_ == State::quoted) {
            // Inside quotes, a quote either closes the field or, when a second quote follows,
            // stands for one quote character; the next byte decides which.
            if (c == '"') {
                state_ = State::quote_in_quoted;
                return;
            }
            if (c == '\n')
                ++line_;
            append(c);
            return;
        }
        if (state_ == State::quote_in_quoted) {
            state_ = State::unquoted;
            if (c == '"') {
                append('"');
                state_ = State::quoted;
                return;
            }
        }
        // A CR waits for the next byte. Before LF it is dropped, so CR LF ends a row just as LF
        // does; before anything else it is kept as text.
        if (pending_cr_) {
            pending_cr_ = false;
            if (c != '\n')
                append('\r');
        }
        // A quote opens a quoted field only as the field's first byte and only once, so in a"b
        // both the quote and the b are kept as text.
        if (c == '"' && field_length_ == 0 && !quoted_seen_) {
            quoted_seen_ = true;
            state_ = State::quoted;
        } else if (c == ',') {
            next_field();
        } else if (c == '\n') {
            // line_ is counted before end_row, so start_row records the line on which the next row
            // begins.
            ++line_;
            end_row();
        } else if (c == '\r') {
            pending_cr_ = true;
        } else {
            append(c);
        }
    }

    RowHandler handle_;
    std::vector<std::string> fields_;
    State state_ = State::unquoted;
    bool quoted_seen_ = false;
    bool pending_cr_ = false;
    bool row_started_ = false;
    bool dropping_field_ = false;
    size_t field_length_ = 0; // bytes the current field took, kept or not
    long line_ = 1;
    long row_start_line_ = 1;
    long rows_ = 0;
};

bool names_column(std::string field, const std::vector<std::string>& names) {
    field = to_lower(std::move(field));
    return std::find(names.begin(), names.end(), field) != names.end();
}

bool is_header(const std::vector<std::string>& fields) {
    static const std::vector<std::string> english_names = {"english", "en",   "en-us", "en_us",
                                                           "source",  "term", "英文"};
    static const std::vector<std::string> chinese_names = {
        "chinese", "zh", "zh-cn", "zh_cn", "zh-hans", "target", "translation", "中文"};
    return fields.size() >= 2 && names_column(fields[0], english_names) &&
           names_column(fields[1], chinese_names);
}

std::string quoted_if_needed(const std::string& field) {
    // A field is quoted when it holds a comma, quote, CR or LF, or starts or ends with a space.
    // Quotes inside are doubled, so say "hi" is written as "say ""hi""" inside surrounding quotes.
    const bool needs_quotes = field.find_first_of(",\"\r\n") != std::string::npos ||
                              (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!needs_quotes)
        return field;
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

class CsvFormat : public ExchangeFormat {
public:
    const char* name() const override { return "CSV"; }
    const char* description() const override { return "逗号分隔文本"; }
    std::vector<std::string> extensions() const override { return {"csv"}; }

    bool read(const std::string& path, RecordSink& sink, Failure& failure) const override {
        GlossaryText text;
        if (!text.open(path, failure))
            return false;
        sink.encoding(text.encoding());
        CsvRows rows([&sink](const std::vector<std::string>& fields, long row) {
            // A blank line arrives as one empty field and is passed over without a skip.
            if (fields.size() == 1 && fields[0].empty())
                return;
            // row counts every row, blank ones included, so only the file's very first row can be
            // taken as a header.
            if (row == 0 && is_header(fields))
                return;
            if (fields.size() < 2)
                sink.skip(SkipReason::not_a_pair);
            else
                sink.record(fields[0], fields[1]);
        });
        std::string block;
        for (bool first = true; text.next(block, failure); first = false) {
            // Only the first block is used to estimate how many records follow.
            if (first)
                sink.expect(text.expected_lines(block));
            rows.feed(block);
        }
        // A false from next with a reason set is a read error rather than the end of the text.
        if (!failure.reason.empty())
            return false;
        for (const long line : text.invalid_lines())
            sink.invalid_line(line);
        if (!rows.finish()) {
            return fail(&failure, path,
                        std::string("第 ") + std::to_string(rows.row_start_line()) +
                            " 行的引号字段没有结束的引号");
        }
        return true;
    }

    bool can_write() const override { return true; }

    std::string write_start() const override { return byte_order_mark + "english,chinese\r\n"; }
    // Rows end with CR LF, and no record is ever refused.
    bool write_record(const ExchangeRecord& record, long, std::string& out) const override {
        out += quoted_if_needed(record.english) + "," + quoted_if_needed(record.chinese) + "\r\n";
        return true;
    }
};

} // namespace

const ExchangeFormat& csv_format() {
    static const CsvFormat format;
    return format;
}
