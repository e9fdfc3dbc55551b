#include "pass_command.h"

#include "command_report.h"
#include "dictionary_location.h"
#include "file_arguments.h"
#include "file_encoding.h"
#include "file_locations.h"
#include "file_operations.h"
#include "language_file.h"
#include "line_ends.h"
#include "line_origins.h"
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
constexpr size_t input_block = 1 << 17;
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
        if (failure_ == 0 && !write_all(fd_, bytes))
            failure_ = errno;
    }

    int fd_;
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
    PassChain(const std::vector<std::string>& names, const PassResources& resources,
              OutputSink& out) {
        // The input's lines are the translator's until a pass lays them out anew; each
        // stretch of passes between layouts shares whose each line is.
        std::vector<size_t> stretch_of(names.size());
        origins_.push_back(std::make_unique<LineOrigins>(LineOrigin::translator));
        for (size_t i = 0; i < names.size(); ++i) {
            stretch_of[i] = origins_.size() - 1;
            if (find_line_pass(names[i])->new_layout)
                origins_.push_back(std::make_unique<LineOrigins>(LineOrigin::passes));
        }
        OutputSink* sink = &out;
        for (size_t i = names.size(); i-- > 0;) {
            const std::string* name = &names[i];
            PassResources own = resources;
            own.origins = origins_[stretch_of[i]].get();
            std::unique_ptr<LinePass> pass = find_line_pass(*name)->make(own);
            if (*name == "single")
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
    if (chain.broken_layout_line() != 0)
        std::cerr << "lochelper-cli: " << input << ": 第 " << chain.broken_layout_line()
                  << " 行起三行结构被打乱，转成单行会丢掉译文\n";
}

// Reads the input block by block to its end, handing each block to `take`, which
// says whether to go on. False with the reason when a read fails.
template <typename Take>
bool read_blocks(const Stream& input, std::string& block, Take take, Failure& error) {
    for (;;) {
        const ssize_t n = ::read(input.fd, block.data(), block.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail_with_errno(&error, input.name, errno);
        }
        if (!take(std::string_view(block.data(), static_cast<size_t>(n))))
            return true;
    }
}

// Shows the first pass its whole input ahead when it asks and the input can be
// read twice (a regular file, read again from where it started), so the pass need
// not hold it. False with the reason when a read fails.
bool look_ahead(const Stream& input, bool crlf, LinePass& pass, std::string& block,
                Failure& error) {
    struct stat info {};
    if (!pass.reads_ahead() || ::fstat(input.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return true;
    const off_t start = ::lseek(input.fd, 0, SEEK_CUR);
    if (start < 0)
        return true;
    LookAheadFeed feed(pass);
    LineEndWatch line_ends(true);
    if (!read_blocks(
            input, block,
            [&](std::string_view read) {
                feed.feed(crlf ? line_ends.feed(read) : read);
                return true;
            },
            error))
        return false;
    feed.finish();
    if (::lseek(input.fd, start, SEEK_SET) < 0)
        return fail_with_errno(&error, input.name, errno);
    return true;
}

// Reads the input block by block through the passes into the output. False with
// the reason, naming the file that failed.
bool run_passes(const Stream& input, const Stream& output, const CommandLine& command_line,
                const PassResources& resources, Failure& error) {
    DescriptorSink out(output.fd);
    PassChain chain(command_line.passes, resources, out);
    std::string block(input_block, '\0');
    if (!look_ahead(input, command_line.crlf, chain.first_pass(), block, error))
        return false;
    // With --crlf the passes never see a bare LF; without, the first pass notes one.
    LineEndWatch line_ends(true);
    if (!read_blocks(
            input, block,
            [&](std::string_view read) {
                chain.feed(command_line.crlf ? line_ends.feed(read) : read);
                return out.failure() == 0;
            },
            error))
        return false;
    if (out.failure() == 0)
        chain.finish();
    warn_about_the_input(input.name, chain);
    if (out.failure() != 0) {
        return fail_with_errno(&error, output.name, out.failure());
    }
    return true;
}

// How the input is written, as far as the passes care.
struct InputForm {
    FileEncoding encoding = FileEncoding::gbk;
    bool plain_ascii = false;
};

// The encoding of a regular file, found without holding it: a BOM, else a scan that
// stops at the first byte that is not UTF-8 (at once, in a GBK file with Chinese).
// False when the input is no regular file, or cannot be read where it stands.
bool scan_regular_file(int fd, InputForm& form) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0)
        return false;
    std::string block(input_block, '\0');
    std::string carried; // the start of a sequence cut by the end of a block
    off_t at = start;
    bool any_non_ascii = false;
    for (;;) {
        const ssize_t n = ::pread(fd, block.data(), block.size(), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        std::string_view read(block.data(), static_cast<size_t>(n));
        if (at == start) {
            form.encoding = detect_file_encoding(read.substr(0, 3));
            if (form.encoding != FileEncoding::gbk)
                return true;
        }
        at += n;
        if (carried.empty() && is_plain_ascii(read))
            continue;
        any_non_ascii = true;
        carried.append(read);
        const size_t valid = valid_utf8_prefix(carried);
        if (carried.size() - valid > 3) {
            form.encoding = FileEncoding::gbk;
            return true;
        }
        carried.erase(0, valid);
    }
    form.plain_ascii = !any_non_ascii;
    form.encoding = any_non_ascii && carried.empty() ? FileEncoding::utf8 : FileEncoding::gbk;
    return true;
}

// The encoding the output is written in: as asked, else the input's; a plain-ASCII
// input takes the old translation's, when reuse has one.
FileEncoding output_encoding(const CommandLine& command_line, const InputForm& input,
                             const std::optional<FileEncoding>& old_translation) {
    FileEncoding chosen = input.encoding;
    if (command_line.encoding)
        encoding_from_name(*command_line.encoding, chosen);
    else if (input.plain_ascii && old_translation)
        chosen = *old_translation;
    return chosen;
}

// The passes over a whole content in memory, for input or output that needs
// converting: the program's bytes in, the output converted and written out.
bool run_passes_on_content(std::string content, const Stream& output,
                           const CommandLine& command_line, const PassResources& resources,
                           FileEncoding encoding, const std::string& input_name, Failure& error) {
    if (command_line.lf || command_line.crlf)
        content = with_crlf_line_ends(content);
    TextSink collected(content.size() + content.size() / 4);
    PassChain chain(command_line.passes, resources, collected);
    if (chain.first_pass().reads_ahead()) {
        LookAheadFeed feed(chain.first_pass());
        feed.feed(content);
        feed.finish();
    }
    chain.feed(content);
    chain.finish();
    warn_about_the_input(input_name, chain);
    std::string bytes = collected.take();
    if (command_line.lf)
        bytes = with_lf_line_ends(bytes);
    if (!write_all(output.fd, file_bytes_from_program(bytes, encoding)))
        return fail_with_errno(&error, output.name, errno);
    return true;
}

// The whole input in the program's bytes. False with the reason.
bool read_whole_input(const Stream& input, FileEncoding encoding, std::string& content,
                      Failure& error) {
    std::string bytes;
    if (!read_all(input.fd, bytes))
        return fail_with_errno(&error, input.name, errno);
    std::string reason;
    if (!program_bytes_from_file(bytes, encoding, content, reason))
        return fail(&error, input.name, reason);
    return true;
}

// The previous release that reuse carries over, read whole, each file in its own
// encoding. False with the reason.
bool load_previous_release(const CommandLine& command_line,
                           std::unique_ptr<PreviousRelease>& previous,
                           FileEncoding& translation_encoding, Failure& error) {
    std::string source;
    std::string translation;
    if (!read_language_input(command_line.old_source, source, error) ||
        !read_language_input(command_line.old_translation, translation, error,
                             &translation_encoding))
        return false;
    previous = std::make_unique<PreviousRelease>(std::move(source), std::move(translation));
    return true;
}

// The lines reuse lists for review, in the check's form, then its summary.
void print_review(const ReuseReport& report, const std::string& file) {
    std::string text;
    for (const ReviewLine& line : report.lines)
        text += file + ':' + std::to_string(line.line) + ": " + review_kind_name(line.kind) + ": " +
                line.message + '\n';
    std::cerr << text << reuse_summary(report) << '\n';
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

int run_pass_command(const CommandLine& command_line) {
    Failure error;
    // What the passes need is read first, so a missing file stops the run before any
    // output.
    DictionaryIndex dictionary;
    PassResources resources;
    if (wants(command_line, PassInfo::Needs::dictionary)) {
        const std::string path = dictionary_path_of(command_line);
        switch (load_dictionary_index(path, dictionary, error)) {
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
    std::optional<FileEncoding> old_encoding;
    ReuseReport reuse_report;
    if (wants(command_line, PassInfo::Needs::previous_release)) {
        FileEncoding found = FileEncoding::gbk;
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
        input = {open_for_reading(*command_line.input, &error), *command_line.input};
        if (input.fd < 0)
            return report_failure(error);
    }
    // A file is scanned where it lies; a pipe is read whole, since it can be read once.
    InputForm form;
    std::string held;
    const bool scanned = scan_regular_file(input.fd, form);
    bool whole = !scanned;
    if (!scanned) {
        if (!read_all(input.fd, held)) {
            ::close(input.fd);
            return report_failure((fail_with_errno(&error, input.name, errno), error));
        }
        form.encoding = detect_file_encoding(held);
        form.plain_ascii = is_plain_ascii(held);
    }
    const FileEncoding encoding = output_encoding(command_line, form, old_encoding);
    whole = whole || form.encoding != FileEncoding::gbk || encoding != FileEncoding::gbk ||
            command_line.lf;
    std::string content;
    if (whole) {
        std::string reason;
        const bool converted =
            scanned ? read_whole_input(input, form.encoding, content, error)
                    : program_bytes_from_file(held, form.encoding, content, reason) ||
                          fail(&error, input.name, reason);
        if (!converted) {
            if (named_input)
                ::close(input.fd);
            return report_failure(error);
        }
    }
    const auto produce = [&](const Stream& output) {
        return whole ? run_passes_on_content(std::move(content), output, command_line, resources,
                                             encoding, input.name, error)
                     : run_passes(input, output, command_line, resources, error);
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
    if (!done)
        return report_failure(error);
    if (previous)
        print_review(reuse_report, named_output ? *command_line.output : "<stdout>");
    return exit_success;
}
