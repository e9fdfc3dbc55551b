#include "pass_command.h"

#include "command_report.h"
#include "dictionary_location.h"
#include "dictionary_store.h"
#include "encoding_stream.h"
#include "file_arguments.h"
#include "file_encoding.h"
#include "file_locations.h"
#include "file_operations.h"
#include "input_reader.h"
#include "language_file.h"
#include "language_text.h"
#include "line_ends.h"
#include "line_origins.h"
#include "old_pair_checks.h"
#include "origins_record.h"
#include "pass_registry.h"
#include "previous_release.h"
#include "reuse_pass.h"
#include "translation_pass.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a read or write costs little per byte, small enough to stay
// in the cache between the passes of a chain.
constexpr size_t output_block = 1 << 17;
constexpr size_t chain_block = 1 << 16;

bool wants(const CommandLine& command_line, PassInfo::Needs needs) {
    for (const std::string& name : command_line.passes)
        if (find_line_pass(name)->needs == needs)
            return true;
    return false;
}

// Writes to a descriptor through one buffer that is reused; keeps the first failure.
class DescriptorSink : public OutputSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd), buffer_(output_block, '\0') {
        // A pipe of the default 64 KiB takes a full buffer in many small steps, each a
        // wake-up of the reader; one as large as the buffer takes it in one.
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode))
            ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(output_block));
        rewind();
    }
    void flush() override {
        write_out(std::string_view(buffer_.data(), static_cast<size_t>(next_ - buffer_.data())));
        rewind();
    }
    // 0, or the errno of the first write that failed.
    int failure() const { return failure_; }
    // Writes from now on in `encoding`, with the line ends asked for; GBK with CR LF
    // goes out as it is.
    void set_encoding(FileEncoding encoding, LineEnding ending) {
        if (encoder_)
            encoder_->change_encoding(encoding);
        else if (encoding != FileEncoding::gbk || ending != LineEnding::crlf)
            encoder_.emplace(encoding, ending);
    }
    // Bytes written to UTF-8 or UTF-16 that were no character of the program's.
    size_t stand_ins() const { return encoder_ ? encoder_->stand_ins() : 0; }
    std::optional<FileEncoding> encoding() const {
        return encoder_ ? std::optional<FileEncoding>(encoder_->encoding()) : std::nullopt;
    }
    // After the last flush: what the encoder kept back.
    void finish() {
        if (encoder_) {
            const std::string_view rest = encoder_->finish();
            if (failure_ == 0 && !write_all(fd_, rest))
                failure_ = errno;
        }
    }

protected:
    void overflow(std::string_view bytes) override {
        flush();
        if (bytes.size() >= buffer_.size()) {
            write_out(bytes);
            return;
        }
        append(bytes);
    }

private:
    void rewind() {
        next_ = buffer_.data();
        end_ = next_ + buffer_.size();
    }
    void write_out(std::string_view bytes) {
        if (failure_ == 0 && !write_all(fd_, encoder_ ? encoder_->encode(bytes) : bytes))
            failure_ = errno;
    }

    int fd_;
    std::optional<FileBytesEncoder> encoder_;
    std::string buffer_;
    int failure_ = 0;
};

// A pass that also shows its lines to a watch of the three-line layout.
class LayoutWatchingPass : public LinePass {
public:
    LayoutWatchingPass(std::unique_ptr<LinePass> pass, LayoutWatch& watch)
        : pass_(std::move(pass)), watch_(watch) {}
    void line(long n, std::string_view text, OutputSink& out, PassProgress& progress) override {
        watch_.line(text);
        pass_->line(n, text, out, progress);
    }
    void end(long count, OutputSink& out, PassProgress& progress) override {
        pass_->end(count, out, progress);
    }
    double output_per_input() const override { return pass_->output_per_input(); }

private:
    std::unique_ptr<LinePass> pass_;
    LayoutWatch& watch_;
};

// The passes of the command line in order, each one feeding the next as its output
// fills, the last one writing to the sink. What single sees is watched for a broken
// three-line layout.
class PassChain {
public:
    // `input_origins`: whose the input's lines are, as a record kept by an earlier run
    // says; else they are the translator's.
    PassChain(const std::vector<std::string>& names, const PassResources& resources,
              OutputSink& out, const LineOrigins& input_origins = LineOrigins()) {
        // The input's lines keep their origins until a pass lays them out anew; each
        // stretch of passes between layouts shares whose each line is.
        std::vector<size_t> stretch_of(names.size());
        origins_.push_back(std::make_unique<LineOrigins>(input_origins));
        for (size_t i = 0; i < names.size(); ++i) {
            stretch_of[i] = origins_.size() - 1;
            if (find_line_pass(names[i])->new_layout())
                origins_.push_back(std::make_unique<LineOrigins>(LineOrigin::passes));
        }
        OutputSink* sink = &out;
        for (size_t i = names.size(); i-- > 0;) {
            const std::string* name = &names[i];
            PassResources own = resources;
            own.origins = origins_[stretch_of[i]].get();
            std::unique_ptr<LinePass> pass = find_line_pass(*name)->make(own);
            if (find_line_pass(*name)->keeps_translations())
                pass = std::make_unique<LayoutWatchingPass>(std::move(pass), single_input_);
            passes_.push_back(std::move(pass));
            feeds_.push_back(std::make_unique<LineFeed>(*passes_.back(), *sink, progress_));
            sinks_.push_back(std::make_unique<FeedSink>(*feeds_.back(), chain_block));
            sink = sinks_.back().get();
        }
        std::reverse(feeds_.begin(), feeds_.end());
    }
    LinePass& first_pass() { return *passes_.back(); }
    void feed(std::string_view block) { feeds_.front()->feed(block); }
    // Each pass ends after the one before it has handed over its last bytes.
    void finish() {
        for (auto& feed : feeds_)
            feed->finish();
    }
    // The first broken line of the three-line layout a single pass was given, or 0.
    long broken_layout_line() const { return single_input_.first_broken_line(); }
    // The line of the input's first bare LF, or 0.
    long first_bare_lf_line() const { return feeds_.front()->first_bare_lf_line(); }
    bool cr_line_ends() const { return feeds_.front()->cr_line_ends(); }
    // Whose each line of the output is.
    const LineOrigins& output_origins() const { return *origins_.back(); }

private:
    NoProgress progress_;
    LayoutWatch single_input_;
    std::vector<std::unique_ptr<LineOrigins>> origins_;
    std::vector<std::unique_ptr<LinePass>> passes_;
    std::vector<std::unique_ptr<LineFeed>> feeds_;
    std::vector<std::unique_ptr<FeedSink>> sinks_;
};

struct Stream {
    int fd;
    std::string name; // for messages: the path, or <stdin> / <stdout>
};

// Says on standard error what the run found that may ruin its output, and goes on.
void warn_about_the_input(const std::string& input, const PassChain& chain) {
    if (chain.first_bare_lf_line() != 0)
        std::cerr << "lochelper-cli: " << input << ": 第 " << chain.first_bare_lf_line()
                  << " 行用 LF 换行，而语言文件应当用 CR LF; "
                     "use --lf (or --crlf) to read its lines\n";
    if (chain.cr_line_ends())
        std::cerr << "lochelper-cli: " << input
                  << ": 行用单独的 CR 换行（旧 Mac 格式），整个文件被当成了一行，结果不可用; "
                     "use --cr to read its lines\n";
    if (chain.broken_layout_line() != 0)
        std::cerr << "lochelper-cli: " << input << ": 第 " << chain.broken_layout_line()
                  << " 行起三行结构被打乱，转成单行会丢掉译文\n";
}

// Says what became of bytes that are no character: kept from a UTF-8 input, or
// written into another encoding than the input's.
void note_stray_bytes(const std::string& input, const std::optional<InputReader::Decision>& read,
                      const DescriptorSink& out) {
    if (read && read->guess.stray_bytes > 0)
        std::cerr << "lochelper-cli: " << input << ": " << read->guess.stray_bytes
                  << " 个字节不是 UTF-8，原样保留\n";
    const bool converted = read && out.encoding() && *out.encoding() != read->encoding &&
                           read->encoding == FileEncoding::gbk;
    if (converted && out.stand_ins() > 0)
        std::cerr << "lochelper-cli: " << input << ": " << out.stand_ins()
                  << " 个字节不成 GBK 字符，"
                  << (is_utf16(*out.encoding()) ? "写成替代字符 U+F780–U+F7FF"
                                                : "原样写出（在 UTF-8 里无效）")
                  << "\n";
}

// UTF-16 told by its zeros has no mark; the output gets one, as UTF-16 is written.
void note_utf16_without_mark(const std::string& input, const EncodingGuess& guess) {
    if (is_utf16(guess.encoding) && guess.evidence == Evidence::strong)
        std::cerr << "lochelper-cli: " << input << ": 没有 BOM 的 "
                  << encoding_label(guess.encoding) << "（由零字节看出），输出带 BOM\n";
}

// What the window says of such content.
constexpr const char* not_a_layout = "请先转成三行";

// Where the chain's passes that work on the three-line layout alone get their
// content from: a three-line layout that the chain makes, content that is none
// (after single), or the input itself, which must then be one.
enum class LayoutSource { made, undone, input, unneeded };

LayoutSource layout_source(const std::vector<std::string>& passes) {
    LayoutSource source = LayoutSource::input;
    for (const std::string& name : passes) {
        const PassInfo& pass = *find_line_pass(name);
        if (pass.needs_layout())
            return source;
        if (pass.new_layout())
            source = pass.keeps_translations() ? LayoutSource::undone : LayoutSource::made;
    }
    return LayoutSource::unneeded;
}

// Shows every line to a check of the three-line layout, when there is one.
class LayoutReading : public LinePass {
public:
    explicit LayoutReading(LayoutCheck* check) : check_(check) {}
    void line(long, std::string_view text, OutputSink&, PassProgress&) override {
        if (check_)
            check_->line(text);
    }

private:
    LayoutCheck* check_;
};

// The input shown to the first pass and to the layout check in one reading of its
// lines, when the layout checked is the input's own.
class AheadAndLayout : public LinePass {
public:
    AheadAndLayout(LinePass& pass, LayoutCheck& check) : pass_(pass), check_(check) {}
    void line(long n, std::string_view text, OutputSink&, PassProgress&) override {
        pass_.look_ahead(n, text);
        check_.line(text);
    }
    void end(long count, OutputSink&, PassProgress&) override { pass_.looked_ahead(count); }

private:
    LinePass& pass_;
    LayoutCheck& check_;
};

// The passes of a chain before its first that works on the layout alone: what they
// make of the input is what that pass is given.
std::vector<std::string> passes_before_layout(const std::vector<std::string>& passes) {
    std::vector<std::string> before;
    for (const std::string& name : passes) {
        if (find_line_pass(name)->needs_layout())
            break;
        before.push_back(name);
    }
    return before;
}

// The input's lines as the passes see them: bare LFs (--crlf, --lf) or bare CRs
// (--cr) made CR LF, else the bytes as they came.
class InputLines {
public:
    explicit InputLines(const CommandLine& command_line)
        : from_lf_(command_line.crlf || command_line.lf), from_cr_(command_line.cr) {}
    std::string_view feed(std::string_view read) {
        if (from_cr_)
            return from_cr_lines_.feed(read);
        return from_lf_ ? from_lf_lines_.feed(read) : read;
    }

private:
    bool from_lf_;
    bool from_cr_;
    LineEndWatch from_lf_lines_{true};
    CrLineReading from_cr_lines_;
};

// The line ends the output is written with.
LineEnding output_line_ending(const CommandLine& command_line) {
    if (command_line.lf)
        return LineEnding::lf;
    return command_line.cr ? LineEnding::cr : LineEnding::crlf;
}

// Reads the input once ahead, when the first pass asks to see it (and it can be read
// twice: a regular file, read again from where it started, so the pass need not
// hold it) or when `layout` must learn whether what the passes before the first
// that needs the layout make of it is a three-line layout. False with the reason
// when a read fails.
bool read_ahead(InputReader& input, InputLines lines, LinePass& pass, LayoutCheck* layout,
                const std::vector<std::string>& before_layout, const PassResources& resources,
                Failure& error) {
    const bool shown = pass.reads_ahead() && input.rewind();
    if (!shown && !layout)
        return true;
    if (shown && layout && before_layout.empty()) {
        AheadAndLayout both(pass, *layout);
        TextSink nothing;
        NoProgress no_progress;
        LineFeed feed(both, nothing, no_progress);
        if (!input.read(
                [&](std::string_view read) {
                    feed.feed(lines.feed(read));
                    return true;
                },
                error))
            return false;
        feed.finish();
        input.rewind();
        return true;
    }
    LookAheadFeed feed(pass);
    LayoutReading layout_reading(layout);
    TextSink nothing;
    NoProgress no_progress;
    LineFeed layout_feed(layout_reading, nothing, no_progress);
    FeedSink into_layout(layout_feed, chain_block);
    std::optional<PassChain> made_by_earlier_passes;
    if (layout && !before_layout.empty())
        made_by_earlier_passes.emplace(before_layout, resources, into_layout);
    if (!input.read(
            [&](std::string_view read) {
                const std::string_view bytes = lines.feed(read);
                if (shown)
                    feed.feed(bytes);
                if (made_by_earlier_passes)
                    made_by_earlier_passes->feed(bytes);
                else if (layout)
                    layout_feed.feed(bytes);
                return true;
            },
            error))
        return false;
    if (shown)
        feed.finish();
    if (made_by_earlier_passes)
        made_by_earlier_passes->finish();
    if (layout)
        layout_feed.finish();
    input.rewind();
    return true;
}

// Whether a pass brings text from outside the input (the dictionary's, the old
// translation's): then the output's encoding must be known before the first line.
bool brings_outside_text(const CommandLine& command_line) {
    return wants(command_line, PassInfo::Needs::dictionary) ||
           wants(command_line, PassInfo::Needs::previous_release);
}

// The encoding the output is written in: as asked, else the input's; a plain-ASCII
// input takes the old translation's, when reuse has one.
FileEncoding output_encoding(const CommandLine& command_line, const InputReader::Decision& input,
                             const std::optional<EncodingGuess>& old_translation) {
    FileEncoding chosen = input.encoding;
    if (command_line.encoding)
        encoding_from_name(*command_line.encoding, chosen);
    else if (input.plain_ascii && old_translation && old_translation->evidence != Evidence::plain)
        chosen = old_translation->encoding;
    if (chosen != input.encoding && !command_line.encoding)
        std::cerr << "lochelper-cli: 输入只有 ASCII，输出按上一版译文的编码 "
                  << encoding_label(chosen) << " 写出\n";
    return chosen;
}

// The encoding the input is read in: the user's word, else its own evidence, and
// where that is weak the old translation's.
EncodingChoice input_choice(const CommandLine& command_line,
                            const std::optional<EncodingGuess>& old_translation) {
    EncodingChoice choice = asked_encoding(command_line.input_encoding);
    if (old_translation)
        choice.neighbour = neighbour_encoding(*old_translation);
    return choice;
}

// Reads the input block by block, in its own encoding, through the passes into the
// output. False with the reason, naming the file that failed.
bool run_passes(const Stream& input, const Stream& output, const CommandLine& command_line,
                const PassResources& resources, const std::optional<EncodingGuess>& old_encoding,
                LineOrigins& origins, Failure& error, std::string& refused) {
    DescriptorSink out(output.fd);
    FileEncoding asked = FileEncoding::gbk;
    const LineEnding ending = output_line_ending(command_line);
    if (command_line.encoding && encoding_from_name(*command_line.encoding, asked))
        out.set_encoding(asked, ending);
    else if (ending != LineEnding::crlf)
        out.set_encoding(FileEncoding::gbk, ending);
    InputReader reader(
        input.fd, input.name,
        [&](const InputReader::Decision& decision) {
            note_weak_evidence(input.name, decision.guess);
            note_utf16_without_mark(input.name, decision.guess);
            out.set_encoding(output_encoding(command_line, decision, old_encoding), ending);
        },
        input_choice(command_line, old_encoding));
    if (brings_outside_text(command_line) && !command_line.encoding && !reader.decide(error))
        return false;
    // Nothing is written when a pass would get content that is not its layout.
    const LayoutSource layout_from = layout_source(command_line.passes);
    if (layout_from == LayoutSource::undone) {
        refused = not_a_layout;
        return false;
    }
    std::optional<LayoutCheck> input_layout;
    if (layout_from == LayoutSource::input) {
        if (!reader.hold_whole(error))
            return false;
        input_layout.emplace();
    }
    PassChain chain(command_line.passes, resources, out, origins);
    if (!read_ahead(reader, InputLines(command_line), chain.first_pass(),
                    input_layout ? &*input_layout : nullptr,
                    passes_before_layout(command_line.passes), resources, error))
        return false;
    if (input_layout && !input_layout->holds()) {
        refused = input_layout->problem();
        return false;
    }
    // With --crlf, --lf or --cr the passes see CR LF lines; without, the first pass
    // notes a bare LF or CR.
    InputLines lines(command_line);
    if (!reader.read(
            [&](std::string_view read) {
                chain.feed(lines.feed(read));
                return out.failure() == 0;
            },
            error))
        return false;
    // Read twice, the file must be the same both times, or the output mixes versions.
    if (!reader.read_as_before())
        return fail(&error, input.name, "文件在两次读取之间被改动，没有写出结果，请再运行一次");
    if (out.failure() == 0)
        chain.finish();
    if (out.failure() == 0)
        out.finish();
    warn_about_the_input(input.name, chain);
    note_stray_bytes(input.name, reader.decision(), out);
    origins = chain.output_origins();
    if (out.failure() != 0)
        return fail_with_errno(&error, output.name, out.failure());
    return true;
}

// The previous release that reuse carries over, read whole, each file in its own
// encoding. False with the reason.
bool load_previous_release(const CommandLine& command_line,
                           std::unique_ptr<PreviousRelease>& previous,
                           EncodingGuess& translation_encoding, Failure& error) {
    const auto path = [](const std::optional<std::string>& name) {
        return name && !is_standard_stream(*name) ? *name : std::string();
    };
    if (!path(command_line.old_source).empty() && !path(command_line.old_translation).empty() &&
        !check_old_pair_paths(*command_line.old_source, *command_line.old_translation,
                              path(command_line.input), error))
        return false;
    std::vector<LanguageInput> files(2);
    files[0].name = command_line.old_source;
    files[1].name = command_line.old_translation;
    if (!read_language_inputs(files, asked_encoding(command_line.input_encoding), error) ||
        !check_old_file(shown_name(command_line.old_source), files[0].bytes, error) ||
        !check_old_file(shown_name(command_line.old_translation), files[1].bytes, error))
        return false;
    translation_encoding = files[1].found;
    previous =
        std::make_unique<PreviousRelease>(std::move(files[0].bytes), std::move(files[1].bytes));
    for (const std::string& note : old_pair_notes(*previous))
        std::cerr << "lochelper-cli: " << note << "\n";
    if (previous->looks_swapped())
        std::cerr << "lochelper-cli: " << shown_name(command_line.old_source) << ": "
                  << swapped_old_pair_note
                  << "：--old-source 和 --old-translation 是不是放反了？\n";
    return true;
}

// The lines reuse lists for review, in the check's form, then its summary.
void print_review(const ReuseReport& report, const std::string& file) {
    std::string text;
    for (const ReviewLine& line : report.lines)
        text += file + ':' + std::to_string(line.line) + ": " + review_kind_name(line.kind) + ": " +
                line.message + '\n';
    std::cerr << text << reuse_summary(report) << '\n';
    const std::string wrong_pair = wrong_pair_warning(report);
    if (!wrong_pair.empty())
        std::cerr << "lochelper-cli: " << wrong_pair << '\n';
}

off_t file_size(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

} // namespace

bool holds_large_files(const CommandLine& command_line) {
    constexpr off_t large = off_t{16} << 20;
    off_t held = 0;
    if (wants(command_line, PassInfo::Needs::dictionary))
        held += file_size(command_line.dictionary
                              ? *command_line.dictionary
                              : locate_files(program_directory()).dictionary_path());
    if (wants(command_line, PassInfo::Needs::previous_release))
        held += file_size(*command_line.old_source) + file_size(*command_line.old_translation);
    return held >= large;
}

// The language file at `path` as the passes' lines, or nothing when it is no
// regular file or cannot be read so.
std::optional<std::string> passes_lines_of(const std::string& path) {
    struct stat info {};
    std::string file;
    std::string lines;
    std::string reason;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !read_file(path, file) ||
        !language_text_for_reading(std::move(file), lines, reason))
        return std::nullopt;
    return lines;
}

// Whose each line of the input is, as an earlier run's record of that file says:
// what reuse carried stays carried across calls. The translator's without one.
LineOrigins recorded_origins(const std::string& input) {
    WrittenLines record;
    if (!read_origins_record(input, record))
        return LineOrigins();
    const std::optional<std::string> lines = passes_lines_of(input);
    return lines ? record.origins_of(*lines) : LineOrigins();
}

// Keeps the record of what the output's lines are, for a later call on that file.
void record_origins(const std::string& output, const LineOrigins& origins) {
    WrittenLines written;
    if (origins.any_carried()) {
        const std::optional<std::string> lines = passes_lines_of(output);
        if (!lines)
            return;
        written.remember(*lines, origins);
    }
    keep_origins_record(output, written);
}

int run_pass_command(const CommandLine& command_line) {
    Failure error;
    // What the passes need is read first, so a missing file stops the run before any
    // output.
    DictionaryIndex dictionary;
    PassResources resources;
    if (wants(command_line, PassInfo::Needs::dictionary)) {
        const std::string path = dictionary_path_of(command_line);
        switch (dictionary_store_named(path)->load_index(dictionary, error)) {
        case DictionaryLoad::loaded:
            break;
        case DictionaryLoad::missing:
            std::cerr << missing_dictionary_text(path);
            return exit_failure;
        case DictionaryLoad::unusable:
            return report_failure(error);
        }
        resources.dictionary = &dictionary;
    }
    std::unique_ptr<PreviousRelease> previous;
    std::optional<EncodingGuess> old_encoding;
    ReuseReport reuse_report;
    if (wants(command_line, PassInfo::Needs::previous_release)) {
        EncodingGuess found;
        if (!load_previous_release(command_line, previous, found, error))
            return report_failure(error);
        old_encoding = found;
        resources.previous_release = previous.get();
        resources.reuse_report = &reuse_report;
    }

    const bool named_input = command_line.input && !is_standard_stream(*command_line.input);
    const bool named_output = command_line.output && !is_standard_stream(*command_line.output);
    Stream input{STDIN_FILENO, "<stdin>"};
    if (named_input) {
        input = {open_stream_for_reading(*command_line.input, &error), *command_line.input};
        if (input.fd < 0)
            return report_failure(error);
    }
    std::string refused;
    LineOrigins origins = named_input ? recorded_origins(*command_line.input) : LineOrigins();
    const auto produce = [&](const Stream& output) {
        return run_passes(input, output, command_line, resources, old_encoding, origins, error,
                          refused);
    };
    bool done = false;
    if (named_output) {
        done = write_file_from(
            *command_line.output,
            [&](int fd) {
                return produce({fd, *command_line.output});
            },
            &error);
    } else {
        done = produce({STDOUT_FILENO, "<stdout>"});
    }
    if (named_input)
        ::close(input.fd);
    if (refused == not_a_layout)
        return report_usage_error(refused + " (the input is not in the three-line layout; run "
                                            "three first)");
    if (!refused.empty())
        return report_usage_error(refused + " (the input's three-line layout is broken: mend "
                                            "it, as three would lay it out a second time)");
    if (!done)
        return report_failure(error);
    if (named_output)
        record_origins(*command_line.output, origins);
    if (previous)
        print_review(reuse_report, named_output ? *command_line.output : "<stdout>");
    return exit_success;
}
