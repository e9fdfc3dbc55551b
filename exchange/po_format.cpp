/*
 * Reads a PO catalogue through libgettextpo and passes its plain entries to the sink as UTF-8
 * pairs. The file is first opened and measured here, so a missing file or one over 64 MiB fails
 * with this code's own reason before the library parses it by path. Problems arrive through
 * problem_handler: the first non-warning one is kept in first_problem, a fatal one longjmps back
 * into read_catalogue, and any kept problem rejects the catalogue. Each domain is then walked in
 * turn with its own header's charset.
 */
#include "po_format.h"

#include "catalogue_charset.h"
#include "file_operations.h"

#include <gettext-po.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace {

// libgettextpo reports problems through a handler that must not return on a fatal
// one; the read is left by longjmp, so no C++ object may live between the setjmp
// and the library call.
thread_local std::jmp_buf* fatal_exit = nullptr;
// Holds only the first error of a read, cut to fit by snprintf; read_catalogue empties it before
// each parse.
thread_local char first_problem[512];

void note_problem(int severity, const char* filename, size_t line, const char* text) {
    // Warnings are ignored and a later problem never replaces the first, so the reason shown is
    // where parsing first went wrong.
    if (severity == PO_SEVERITY_WARNING || first_problem[0] != '\0')
        return;
    // A line of size_t(-1) carries no position, so only the text is kept.
    if (filename && line != static_cast<size_t>(-1))
        std::snprintf(first_problem, sizeof first_problem, "第 %zu 行: %s", line, text);
    else
        std::snprintf(first_problem, sizeof first_problem, "%s", text);
}

void on_problem(int severity, po_message_t, const char* filename, size_t line, size_t, int,
                const char* text) {
    note_problem(severity, filename, line, text);
    // Non-fatal errors return so the library goes on; the catalogue is discarded afterwards
    // because first_problem is set.
    if (severity == PO_SEVERITY_FATAL_ERROR)
        std::longjmp(*fatal_exit, 1);
}

void on_two_problems(int severity, po_message_t, const char* filename, size_t line, size_t, int,
                     const char* text, po_message_t, const char*, size_t, size_t, int,
                     const char*) {
    // Of a problem spanning two messages, only the first position and text are kept.
    on_problem(severity, nullptr, filename, line, 0, 0, text);
}

const po_xerror_handler problem_handler = {on_problem, on_two_problems};

// The parsed catalogue, or nullptr with first_problem saying why.
po_file_t read_catalogue(const char* path) {
    std::jmp_buf jump;
    fatal_exit = &jump;
    first_problem[0] = '\0';
    // setjmp returns nonzero when on_problem jumps back after a fatal error, and first_problem
    // then says why. fatal_exit points into this frame, so the handler may jump only while
    // po_file_read runs.
    if (setjmp(jump) != 0)
        return nullptr;
    po_file_t file = po_file_read(path, &problem_handler);
    // A file parsed despite errors is rejected as a whole rather than read in part.
    if (file && first_problem[0] != '\0') {
        po_file_free(file);
        return nullptr;
    }
    return file;
}

struct CatalogueFree {
    void operator()(po_file_t file) const { po_file_free(file); }
};
struct IteratorFree {
    void operator()(po_message_iterator_t iterator) const { po_message_iterator_free(iterator); }
};

std::string text_of(const char* text) {
    return text ? text : "";
}

// Delivers the messages of one domain in file order; the header entry is none.
bool read_domain(po_file_t file, const char* domain, RecordSink& sink, std::string& reason) {
    const std::string charset = catalogue_charset(text_of(po_file_domain_header(file, domain)));
    // IteratorFree releases the iterator on every return, including a failed conversion.
    std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, IteratorFree> messages(
        po_message_iterator(file, domain));
    while (po_message_t message = po_next_message(messages.get())) {
        const std::string msgid = text_of(po_message_msgid(message));
        // The header entry has an empty msgid and no msgctxt; an empty msgid with a context is not
        // the header and is judged below.
        if (msgid.empty() && !po_message_msgctxt(message))
            continue;
        // Order decides the skip reason: an obsolete fuzzy entry counts as obsolete, and a fuzzy
        // plural one as plural.
        if (po_message_is_obsolete(message)) {
            sink.skip(SkipReason::obsolete);
        } else if (po_message_msgid_plural(message)) {
            sink.skip(SkipReason::plural);
        } else if (po_message_is_fuzzy(message)) {
            sink.skip(SkipReason::fuzzy);
        } else {
            std::string english;
            std::string chinese;
            if (!to_utf8(charset, msgid, english, reason) ||
                !to_utf8(charset, text_of(po_message_msgstr(message)), chinese, reason))
                return false;
            sink.record(english, chinese);
        }
    }
    return true;
}

// 64 << 20 is 67,108,864 bytes; a file of exactly that size is still read.
constexpr off_t largest_catalogue = 64 << 20;

class PoFormat : public ExchangeFormat {
public:
    const char* name() const override { return "PO"; }
    const char* description() const override { return "gettext 翻译文件"; }
    std::vector<std::string> extensions() const override { return {"po", "pot"}; }

    bool read(const std::string& path, RecordSink& sink, Failure& failure) const override {
        // The library's own message for a missing file is English; ours names why.
        const int descriptor = open_for_reading(path, &failure);
        if (descriptor < 0)
            return false;
        struct stat info {};
        // The descriptor serves only for the open check and the size; the library opens the file
        // again by path.
        const bool examined = ::fstat(descriptor, &info) == 0;
        ::close(descriptor);
        if (!examined)
            return fail_with_errno(&failure, path, errno);
        // The library holds the whole catalogue in memory, several times its size.
        if (info.st_size > largest_catalogue)
            return fail(&failure, path, "文件超过 64 MB，不像是一个翻译文件，为免占满内存不读取");
        std::unique_ptr<std::remove_pointer_t<po_file_t>, CatalogueFree> file(
            read_catalogue(path.c_str()));
        if (!file) {
            return fail(&failure, path, std::string("不是有效的 PO 文件 (") + first_problem + ")");
        }
        std::string reason;
        // po_file_domains gives a null-terminated list; domains are read in order, and the first
        // failed conversion ends the read after earlier records have already reached the sink.
        for (const char* const* domain = po_file_domains(file.get()); *domain; ++domain)
            if (!read_domain(file.get(), *domain, sink, reason)) {
                return fail(&failure, path, reason);
            }
        return true;
    }
};

} // namespace

const ExchangeFormat& po_format() {
    static const PoFormat format;
    return format;
}
