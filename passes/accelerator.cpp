#include "accelerator.h"

#include "byte_classes.h"
#include "byte_copy.h"
#include "byte_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Appends the rewritten line. Works on views of the line alone, without a copy,
// since the pass runs over millions of lines: the text without its ampersands up to
// the last letter is the line up to its last letter with the ampersands skipped.
void append_rewritten(std::string_view line, OutputSink& out) {
    const size_t marker_at = find_byte(line, '&');
    if (marker_at == std::string_view::npos) {
        out.append(line);
        return;
    }
    size_t last_letter_end = line.size();
    while (last_letter_end > 0 && !is_ascii_letter(line[last_letter_end - 1]))
        --last_letter_end;
    // Nothing left to put the marker behind: keep the line as the translator wrote it.
    if (last_letter_end == 0) {
        out.append(line);
        return;
    }
    // Every "&" goes, not only the marker's.
    const std::string_view kept = line.substr(0, last_letter_end);
    for (size_t from = 0; from < kept.size();) {
        const size_t ampersand = from == 0 && marker_at < kept.size()
                                     ? marker_at
                                     : std::min(find_byte(kept, '&', from), kept.size());
        out.append(kept.substr(from, ampersand - from));
        from = ampersand + 1;
    }
    const std::string_view after = line.substr(last_letter_end);
    const size_t stripped_count =
        after.size() - static_cast<size_t>(std::count(after.begin(), after.end(), '&'));
    // "(&X)" in one piece; a marker at the line's very end keeps its "&" alone.
    const char marker[4] = {'(', '&', marker_at + 1 < line.size() ? line[marker_at + 1] : ')', ')'};
    out.append(std::string_view(marker, marker_at + 1 < line.size() ? 4 : 3));
    // The trailing part comes from the line as read, ampersands included.
    out.append(line.substr(line.size() - stripped_count));
}

// The common line, one "&" before its last letter, written in place with its CR LF:
// the same bytes as append_rewritten gives. False, writing nothing, for any other.
bool write_one_marker_line(std::string_view line, OutputSink& out) {
    const size_t marker_at = find_byte(line, '&');
    if (marker_at == std::string_view::npos || marker_at + 1 >= line.size() ||
        find_byte(line, '&', marker_at + 1) != std::string_view::npos)
        return false;
    size_t last_letter_end = line.size();
    while (last_letter_end > marker_at && !is_ascii_letter(line[last_letter_end - 1]))
        --last_letter_end;
    char* at = out.room(line.size() + 5);
    if (last_letter_end <= marker_at + 1 || !at)
        return false;
    copy_bytes(at, line.data(), marker_at);
    at += marker_at;
    const size_t words = last_letter_end - marker_at - 1;
    copy_bytes(at, line.data() + marker_at + 1, words);
    at += words;
    const char marker[4] = {'(', '&', line[marker_at + 1], ')'};
    std::memcpy(at, marker, 4);
    at += 4;
    const size_t trailing = line.size() - last_letter_end;
    copy_bytes(at, line.data() + last_letter_end, trailing);
    at += trailing;
    std::memcpy(at, "\r\n", 2);
    out.written_to(at + 2);
    return true;
}

#if defined(__SSE2__)
// A line of 16 to 64 bytes without "&", or with one before a later letter, written in
// place with its CR LF: the same bytes as append_rewritten gives, found from the
// masks of the line instead of byte by byte. False, writing nothing, for any other.
void copy_64(char* to, const char* from) {
    std::memcpy(to, from, 64);
}

bool write_short_line(std::string_view line, OutputSink& out, char* scratch) {
    const size_t size = line.size();
    // Room for whole 64-byte copies: each piece is copied so, the next piece writing
    // over what lies past the last one's end, and no copy's length decides a branch.
    char* at = size >= ShortLineMasks::shortest && size <= ShortLineMasks::longest
                   ? out.room(size + 6 + 64)
                   : nullptr;
    if (!at)
        return false;
    const ShortLineMasks masks(line);
    const uint64_t ampersands = masks.of('&');
    if (ampersands == 0) {
        copy_short_bytes(at, line.data(), size);
        std::memcpy(at + size, "\r\n", 2);
        out.written_to(at + size + 2);
        return true;
    }
    if ((ampersands & (ampersands - 1)) != 0)
        return false;
    const size_t marker_at = static_cast<size_t>(__builtin_ctzll(ampersands));
    const uint64_t letters_after = masks.letters() & ~((uint64_t{2} << marker_at) - 1);
    if (letters_after == 0)
        return false;
    const size_t last_letter_end = 64 - static_cast<size_t>(__builtin_clzll(letters_after));
    // The line in scratch (128 bytes), so a 64-byte copy from any place in it reads
    // nothing past the line's own buffer.
    masks.store_to(scratch);
    copy_64(at, scratch);
    at += marker_at;
    copy_64(at, scratch + marker_at + 1);
    at += last_letter_end - marker_at - 1;
    const char marker[4] = {'(', '&', line[marker_at + 1], ')'};
    std::memcpy(at, marker, 4);
    at += 4;
    copy_64(at, scratch + last_letter_end);
    at += size - last_letter_end;
    std::memcpy(at, "\r\n", 2);
    out.written_to(at + 2);
    return true;
}
#endif

} // namespace

std::string rewrite_accelerator(const std::string& line) {
    TextSink out(line.size() + 4);
    append_rewritten(line, out);
    return out.take();
}

void AcceleratorPass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
#if defined(__SSE2__)
    if (write_short_line(text, out, scratch_)) {
        progress.set_position(n);
        return;
    }
#endif
    if (!write_one_marker_line(text, out)) {
        append_rewritten(text, out);
        out.append("\r\n");
    }
    progress.set_position(n);
}

std::string accelerator_pass(const std::string& content, PassProgress& progress) {
    AcceleratorPass pass;
    return run_line_pass(content, pass, progress);
}
