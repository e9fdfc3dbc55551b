#include "accelerator.h"

#include "byte_classes.h"
#include "byte_search.h"

#include <algorithm>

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

} // namespace

std::string rewrite_accelerator(const std::string& line) {
    TextSink out(line.size() + 4);
    append_rewritten(line, out);
    return out.take();
}

void AcceleratorPass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
    append_rewritten(text, out);
    out.append("\r\n");
    progress.set_position(n);
}

std::string accelerator_pass(const std::string& content, PassProgress& progress) {
    AcceleratorPass pass;
    return run_line_pass(content, pass, progress);
}
