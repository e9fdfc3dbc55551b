// Prints how long the check of a finished translation takes on a generated
// 1,000,000-line language file against its 1,000,000-line English source: sections
// of 50 entries with accelerators, Tab shortcuts and placeholders, translated into
// Chinese with a fault on one line in a hundred. Then the same translation in the
// three-line layout (3,000,000 lines) without a source.

#include "translation_check.h"

#include "measure.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

struct Entry {
    const char* english;
    const char* chinese; // GBK
};

// 打开, 另存为, 无法打开 %s。, 已选择 %d 个字符, 查找下一个, 退出
const Entry entries[] = {
    {"&Open...\tCtrl+O", "\xB4\xF2\xBF\xAA(&O)...\tCtrl+O"},
    {"Save &As...", "\xC1\xED\xB4\xE6\xCE\xAA(&A)..."},
    {"Cannot open %s.", "\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA %s\xA1\xA3"},
    {"%d characters selected", "\xD2\xD1\xD1\xA1\xD4\xF1 %d \xB8\xF6\xD7\xD6\xB7\xFB"},
    {"Find &Next\tF3", "\xB2\xE9\xD5\xD2\xCF\xC2\xD2\xBB\xB8\xF6(&N)\tF3"},
    {"E&xit", "\xCD\xCB\xB3\xF6(&X)"},
};
// The faults a translator leaves: the pass's Tab shortcut, a lost placeholder, a
// half translation.
const char* const faults[] = {
    "\xB4\xF2\xBF\xAA...\tCtrl+O(&O)",
    "\xC1\xED\xB4\xE6\xCE\xAA(&A)...",
    "\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xA1\xA3",
    "\xD2\xD1\xD1\xA1\xD4\xF1 characters selected",
    "\xB2\xE9\xD5\xD2\xCF\xC2\xD2\xBB\xB8\xF6(&N)\tF3",
    "\xCD\xCB\xB3\xF6(&X)",
};
constexpr long entry_count = sizeof entries / sizeof entries[0];

std::string key_of(long line) {
    return "IDS_MENU" + std::to_string(line / 50) + "_ITEM_" + std::to_string(line % 50);
}

void append_line(std::string& out, long line, bool english) {
    if (line % 50 == 0) {
        out += "[Dialog" + std::to_string(line / 50) + "]";
    } else {
        const Entry& entry = entries[line % entry_count];
        const bool faulty = !english && line % 100 == 7;
        out += key_of(line) + '=';
        out += english ? entry.english : faulty ? faults[line % entry_count] : entry.chinese;
    }
    out += "\r\n";
}

std::string generate(long lines, bool english) {
    std::string out;
    out.reserve(static_cast<size_t>(lines) * 40);
    for (long line = 0; line < lines; ++line)
        append_line(out, line, english);
    return out;
}

std::string three_line_layout(long lines) {
    std::string out;
    out.reserve(static_cast<size_t>(lines) * 80);
    for (long line = 0; line < lines; ++line) {
        append_line(out, line, true);
        append_line(out, line, false);
        out += "\r\n";
    }
    return out;
}

// Best of three runs: wall-clock seconds, and the processor seconds of that run, which
// show what the work costs when other programs share the machine.
void measure(const char* what, long lines, const std::string& content,
             std::optional<std::string_view> source) {
    double best = 1e9;
    double best_cpu = 0;
    size_t found = 0;
    const double before = resident_megabytes();
    reset_peak();
    for (int run = 0; run < 3; ++run) {
        const std::clock_t cpu_start = std::clock();
        const double took = seconds([&] { found = check_translation(content, source).size(); });
        if (took < best) {
            best = took;
            best_cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
        }
    }
    std::printf("%s: %ld lines, %.1f MB, %.3f s (%.3f s processor), %zu findings, "
                "%.0f MB more memory at the peak\n",
                what, lines, static_cast<double>(content.size()) / 1e6, best, best_cpu, found,
                peak_megabytes() - before);
}

} // namespace

int main() {
    const long lines = 1000000;
    const std::string source = generate(lines, true);
    const std::string translation = generate(lines, false);
    measure("check against the source", lines, translation, source);
    measure("check of the three-line layout", lines * 3, three_line_layout(lines), std::nullopt);
}
