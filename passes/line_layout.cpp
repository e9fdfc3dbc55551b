#include "line_layout.h"

void ThreeLinePass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
    out.append(text);
    out.append("\r\n");
    out.append(text);
    out.append("\r\n\r\n");
    progress.set_position(n);
}

// Step n of the extraction keeps index n, so it runs when line number n + 1
// arrives, and its progress position is n.
void SingleLinePass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
    if (!divisible_by_three(n + 1))
        return;
    out.append(text);
    out.append("\r\n");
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
