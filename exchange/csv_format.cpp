#include "csv_format.h"

#include "file_operations.h"
#include "text_encoding.h"
#include "text_operations.h"

#include <algorithm>

namespace {

const std::string byte_order_mark = "\xEF\xBB\xBF";

// Splits RFC 4180 text into rows of fields.
class CsvParser {
public:
    explicit CsvParser(const std::string& text) : text_(text) {}

    bool at_end() const { return at_ >= text_.size(); }
    long line() const { return line_; }

    // The next row; false when a quoted field never ends (row_start_line() then
    // says where it began).
    bool next_row(std::vector<std::string>& fields) {
        fields.assign(1, std::string());
        row_start_line_ = line_;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"' && fields.back().empty() && !quoted_seen_) {
                if (!read_quoted(fields.back()))
                    return false;
                continue;
            }
            ++at_;
            if (c == ',') {
                fields.emplace_back();
                quoted_seen_ = false;
            } else if (c == '\n') {
                ++line_;
                break;
            } else if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') {
                continue;
            } else {
                fields.back() += c;
            }
        }
        quoted_seen_ = false;
        return true;
    }

    long row_start_line() const { return row_start_line_; }

private:
    bool read_quoted(std::string& field) {
        quoted_seen_ = true;
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                if (at_ < text_.size() && text_[at_] == '"') {
                    field += '"';
                    ++at_;
                    continue;
                }
                return true;
            }
            if (c == '\n')
                ++line_;
            field += c;
        }
        return false;
    }

    const std::string& text_;
    size_t at_ = 0;
    long line_ = 1;
    long row_start_line_ = 1;
    bool quoted_seen_ = false;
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
        std::string text;
        if (!read_glossary_text(path, sink, text, failure))
            return false;
        CsvParser parser(text);
        std::vector<std::string> fields;
        for (bool first = true; !parser.at_end(); first = false) {
            if (!parser.next_row(fields)) {
                return fail(&failure, path,
                            std::string("第 ") + std::to_string(parser.row_start_line()) +
                                " 行的引号字段没有结束的引号");
            }
            if (fields.size() == 1 && fields[0].empty())
                continue;
            if (first && is_header(fields))
                continue;
            if (fields.size() < 2)
                sink.skip(SkipReason::not_a_pair);
            else
                sink.record(fields[0], fields[1]);
        }
        return true;
    }

    bool can_write() const override { return true; }

    std::string write(const std::vector<ExchangeRecord>& records, long& left_out) const override {
        left_out = 0;
        std::string out = byte_order_mark + "english,chinese\r\n";
        for (const ExchangeRecord& record : records)
            out +=
                quoted_if_needed(record.english) + "," + quoted_if_needed(record.chinese) + "\r\n";
        return out;
    }
};

} // namespace

const ExchangeFormat& csv_format() {
    static const CsvFormat format;
    return format;
}
