#include "line_layout.h"

#include "byte_copy.h"

#include <cstring>

void ThreeLinePass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
    // Room for the whole group is asked for once: the pass is mostly this copy.
    if (char* at = out.room(2 * text.size() + 6)) {
        copy_bytes(at, text.data(), text.size());
        at += text.size();
        std::memcpy(at, "\r\n", 2);
        copy_bytes(at + 2, text.data(), text.size());
        at += 2 + text.size();
        std::memcpy(at, "\r\n\r\n", 4);
        out.written_to(at + 4);
    } else {
        out.append(text);
        out.append("\r\n");
        out.append(text);
        out.append("\r\n\r\n");
    }
    progress.set_position(n);
}

// Step n of the extraction keeps index n, so it runs when line number n + 1
// arrives, and its progress position is n.
void SingleLinePass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
    if (!divisible_by_three(n + 1))
        return;
    out.append_line(text);
    progress.set_position(n - 1);
}

void SingleLinePass::end(long count, OutputSink& out, PassProgress& progress) {
    if (!divisible_by_three(count + 2))
        return;
    out.append("\r\n");
    progress.set_position(count);
}

std::string three_line_pass(const std::string& content, PassProgress& progress) {
    ThreeLinePass pass;
    return run_line_pass(content, pass, progress);
}

std::string single_line_pass(const std::string& content, PassProgress& progress) {
    SingleLinePass pass;
    return run_line_pass(content, pass, progress);
}
