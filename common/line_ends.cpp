/*
 * Finds line ends that are not CR LF and converts them, either over a whole content or block by
 * block. The two streaming classes remember whether the previous block ended in CR, so a CR LF
 * split between blocks still counts as one line end. first_bare_lf_line and with_crlf_from_cr are
 * each a single feed over the whole content. crlf_lines_for_reading counts which kind of line end
 * wins and picks the conversion to match.
 */
#include "line_ends.h"

#include <cstring>

namespace {

// The next LF at or after `from`, or nullptr.
const char* next_line_feed(const char* from, const char* end) {
    return static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
}

} // namespace

std::string_view LineEndWatch::feed(std::string_view block) {
    if (block.empty())
        return block;
    const char* const start = block.data();
    const char* const end = start + block.size();
    // Saved before last_was_cr_ moves on: an LF that opens the block belongs to a CR LF only if
    // the previous block ended in CR.
    const bool cr_before_block = last_was_cr_;
    last_was_cr_ = block.back() == '\r';
    // Once a bare LF was seen, only converting needs to look further.
    if (first_bare_lf_line_ != 0 && !convert_)
        return block;
    const char* bare = nullptr;
    // Each CR LF passed ends one line, so the count up to the first bare LF gives its line.
    for (const char* lf = next_line_feed(start, end); lf; lf = next_line_feed(lf + 1, end)) {
        const bool after_cr = lf == start ? cr_before_block : lf[-1] == '\r';
        if (!after_cr) {
            bare = lf;
            break;
        }
        ++crlf_count_;
    }
    if (!bare)
        return block;
    if (first_bare_lf_line_ == 0)
        first_bare_lf_line_ = crlf_count_ + 1;
    if (!convert_)
        return block;
    // From the first bare LF on, every LF ends a line, with a CR put before the bare
    // ones.
    converted_.assign(start, bare);
    // The bytes before the first bare LF were copied as they came; converted_ is reused, so the
    // view returned lasts only until the next feed.
    for (const char* from = bare; from < end;) {
        const char* lf = next_line_feed(from, end);
        const char* piece_end = lf ? lf : end;
        converted_.append(from, piece_end);
        if (!lf)
            break;
        const bool after_cr = lf == start ? cr_before_block : lf[-1] == '\r';
        if (!after_cr)
            converted_ += '\r';
        converted_ += '\n';
        ++crlf_count_;
        from = lf + 1;
    }
    return converted_;
}

long first_bare_lf_line(std::string_view content) {
    LineEndWatch watch(false);
    watch.feed(content);
    return watch.first_bare_lf_line();
}

std::string with_crlf_line_ends(std::string_view content) {
    // Sized exactly, so a large file costs its new size once, not twice.
    size_t bare = 0;
    // A first pass counts the bare LFs, each of which gains one CR.
    for (size_t lf = content.find('\n'); lf != std::string_view::npos;
         lf = content.find('\n', lf + 1))
        bare += lf == 0 || content[lf - 1] != '\r';
    std::string out;
    out.reserve(content.size() + bare);
    size_t start = 0;
    for (size_t lf = content.find('\n'); lf != std::string_view::npos;
         lf = content.find('\n', lf + 1)) {
        out.append(content, start, lf - start);
        if (lf == 0 || content[lf - 1] != '\r')
            out += '\r';
        // start stays on the LF itself, so the next append copies it after the CR just added.
        start = lf;
    }
    out.append(content, start, std::string_view::npos);
    return out;
}

bool lines_end_in_lf(std::string_view content) {
    size_t bare = 0;
    size_t crlf = 0;
    for (size_t lf = content.find('\n'); lf != std::string_view::npos;
         lf = content.find('\n', lf + 1)) {
        if (lf > 0 && content[lf - 1] == '\r')
            ++crlf;
        else
            ++bare;
    }
    // A tie counts as CR LF, so content with no LF at all, or an even mix, is not converted.
    return bare > crlf;
}

std::string with_lf_line_ends(std::string_view content) {
    return with_line_ends(content, LineEnding::lf);
}

std::string_view CrLineReading::feed(std::string_view block) {
    converted_.clear();
    converted_.reserve(block.size() + block.size() / 16);
    size_t from = 0;
    // The LF of a CR LF cut between blocks was given already.
    if (last_was_cr_ && !block.empty() && block.front() == '\n')
        from = 1;
    for (size_t cr = block.find('\r', from); cr != std::string_view::npos;
         cr = block.find('\r', from)) {
        converted_.append(block, from, cr + 1 - from);
        from = cr + 1;
        // A CR with its LF already in the block is kept as it is. A CR at the block's end gets its
        // LF now, and last_was_cr_ makes the next block skip an LF that opens it.
        if (from < block.size() && block[from] == '\n')
            continue;
        converted_ += '\n';
    }
    converted_.append(block, std::min(from, block.size()), std::string_view::npos);
    // An empty block leaves the flag as it was, so a CR LF split around it is still joined.
    if (!block.empty())
        last_was_cr_ = block.back() == '\r';
    return converted_;
}

bool lines_end_in_cr(std::string_view content) {
    size_t bare_cr = 0;
    size_t lf = 0;
    for (size_t at = content.find_first_of("\r\n"); at != std::string_view::npos;
         at = content.find_first_of("\r\n", at + 1)) {
        // A CR that is the content's last byte counts as bare; needing two bare CRs keeps one
        // stray CR from making a CR file.
        if (content[at] == '\n')
            ++lf;
        else if (at + 1 == content.size() || content[at + 1] != '\n')
            ++bare_cr;
    }
    return bare_cr >= 2 && bare_cr > lf;
}

std::string with_crlf_from_cr(std::string_view content) {
    CrLineReading reading;
    return std::string(reading.feed(content));
}

std::string with_line_ends(std::string_view content, LineEnding ending) {
    if (ending == LineEnding::crlf)
        return std::string(content);
    std::string out;
    out.reserve(content.size());
    const char end = ending == LineEnding::lf ? '\n' : '\r';
    size_t from = 0;
    // Only whole CR LF pairs become one byte; a bare LF or lone CR stays inside its line.
    for (size_t cr = content.find("\r\n"); cr != std::string_view::npos;
         cr = content.find("\r\n", from)) {
        out.append(content, from, cr - from);
        out += end;
        from = cr + 2;
    }
    out.append(content, from, std::string_view::npos);
    return out;
}

std::string crlf_lines_for_reading(std::string content) {
    if (lines_end_in_cr(content))
        content = with_crlf_from_cr(content);
    else if (lines_end_in_lf(content))
        content = with_crlf_line_ends(content);
    // A content that still ends in CR had a lone CR as its last byte: "a\r" becomes "a\r\n", so
    // the last value carries no CR.
    if (!content.empty() && content.back() == '\r')
        content += '\n';
    return content;
}
