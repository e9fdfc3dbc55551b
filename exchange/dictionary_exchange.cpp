/*
 * Connects the exchange formats to the dictionary's GBK records. On import, the format's reader
 * writes into a MergeSink, which converts each term and translation from UTF-8 to GBK and forwards
 * it, along with skips, encoding notes and bad lines, to the RecordMerge. On export, a
 * RecordSource hands GBK records to export_each. export_each converts them to UTF-8, lets the
 * format append them to a buffer, and flushes the buffer to the descriptor that write_file_from
 * supplies.
 */
#include "dictionary_exchange.h"

#include "exchange_format.h"
#include "file_operations.h"
#include "gbk_codec.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Terms are mostly ASCII, which reads the same in both encodings; skipping the
// codec for them keeps a million-record import fast.
std::string gbk_text(const std::string& utf8) {
    return is_ascii(utf8) ? utf8 : gbk_from_utf8(utf8);
}

std::string utf8_text(std::string_view gbk) {
    return is_ascii(gbk) ? std::string(gbk) : utf8_from_gbk(std::string(gbk));
}

class MergeSink : public RecordSink {
public:
    MergeSink(RecordMerge& merge, const std::string& path) : merge_(merge), path_(path) {}
    void record(const std::string& english, const std::string& chinese) override {
        merge_.offer_from_file(gbk_text(english), gbk_text(chinese));
    }
    void skip(SkipReason reason) override { merge_.skip(reason); }
    // UTF-8 is what these formats are; only another encoding is worth a word.
    void encoding(const std::string& name) override {
        if (name != "UTF-8")
            merge_.note_encoding(path_, name);
    }
    void invalid_line(long line) override { merge_.skip_invalid_line(path_, line); }
    void expect(size_t records) override { merge_.expect(records); }

private:
    RecordMerge& merge_;
    // This is a reference, so the path given to import_file must outlive the sink, as it does
    // there.
    const std::string& path_;
};

} // namespace

bool import_file(const std::string& path, RecordMerge& merge, Failure& failure) {
    const ExchangeFormat* format = format_for_path(path);
    if (!format) {
        return fail(&failure, path,
                    std::string("不认识的文件格式，可以导入的有 ") + known_extensions());
    }
    MergeSink sink(merge, path);
    return format->read(path, sink, failure);
}

namespace {

const ExchangeFormat* writable_format(const std::string& path, Failure& failure) {
    const ExchangeFormat* format = format_for_path(path);
    if (format && format->can_write())
        return format;
    fail(&failure, path, std::string("不能导出为这种格式，可以导出的有 ") + known_extensions(true));
    return nullptr;
}

// A megabyte of the file at a time: ten million records are never held as text.
constexpr size_t export_piece = size_t{1} << 20;

} // namespace

bool export_each(const RecordSource& each, const std::string& path, ExportSummary& summary,
                 Failure& failure) {
    // The counts restart at zero even when the format is refused.
    summary = ExportSummary{};
    const ExchangeFormat* format = writable_format(path, failure);
    if (!format)
        return false;
    const auto produce = [&](int fd) {
        std::string out = format->write_start();
        ExchangeRecord record;
        int error = 0;
        const bool read = each(
            [&](std::string_view english, std::string_view chinese) {
                // After a failed write the remaining records are passed over: the source still
                // visits them, but nothing more is converted or written.
                if (error != 0)
                    return;
                record.english = utf8_text(english);
                record.chinese = utf8_text(chinese);
                // summary.written is the number of records written before this one, which is the
                // count write_record expects.
                if (!format->write_record(record, summary.written, out)) {
                    ++summary.left_out;
                    return;
                }
                ++summary.written;
                if (out.size() >= export_piece) {
                    // errno is taken at once, before any later call can change it. The buffer is
                    // cleared whether the write succeeded or not.
                    if (!write_all(fd, out))
                        error = errno;
                    out.clear();
                }
            },
            failure);
        // If the source could not read every record, the export fails before the format's end is
        // written.
        if (!read)
            return false;
        out += format->write_end();
        // The last piece, with the format's end, is written only when no earlier write failed.
        if (error == 0 && !write_all(fd, out))
            error = errno;
        return error == 0 || fail_with_errno(&failure, path, error);
    };
    return write_file_from(path, produce, &failure);
}

bool export_records(const std::vector<DictionaryEntry>& records, const std::string& path,
                    ExportSummary& summary, Failure& failure) {
    return export_each(
        [&](const DictionaryVisitor& take, Failure&) {
            for (const DictionaryEntry& record : records)
                take(record.english, record.chinese);
            return true;
        },
        path, summary, failure);
}

bool export_dictionary(const std::string& dictionary_path, const std::string& path,
                       ExportSummary& summary, Failure& failure) {
    return export_each(
        [&](const DictionaryVisitor& take, Failure& reading) {
            // read_dictionary reports into the failure that export_each passed in, so its path and
            // reason are what the caller sees.
            return read_dictionary(dictionary_path, take, &reading);
        },
        path, summary, failure);
}
