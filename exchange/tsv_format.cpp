#include "tsv_format.h"

#include "file_operations.h"
#include "text_encoding.h"

namespace {

class TsvFormat : public ExchangeFormat {
public:
    const char* name() const override { return "TSV"; }
    const char* description() const override { return "制表符分隔文本"; }
    std::vector<std::string> extensions() const override { return {"tsv", "tab"}; }

    bool read(const std::string& path, RecordSink& sink, Failure& failure) const override {
        std::string text;
        if (!read_glossary_text(path, sink, text, failure))
            return false;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string_view line(text.data() + start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.empty())
                continue;
            const size_t tab = line.find('\t');
            if (tab == std::string_view::npos) {
                sink.skip(SkipReason::not_a_pair);
                continue;
            }
            sink.record(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
        }
        return true;
    }

    bool can_write() const override { return true; }

    std::string write(const std::vector<ExchangeRecord>& records, long& left_out) const override {
        left_out = 0;
        std::string out;
        for (const ExchangeRecord& record : records) {
            // A tab in the term or a line break anywhere would read back as
            // another record.
            if (record.english.find_first_of("\t\r\n") != std::string::npos ||
                record.chinese.find_first_of("\r\n") != std::string::npos) {
                ++left_out;
                continue;
            }
            out += record.english;
            out += '\t';
            out += record.chinese;
            out += '\n';
        }
        return out;
    }
};

} // namespace

const ExchangeFormat& tsv_format() {
    static const TsvFormat format;
    return format;
}
