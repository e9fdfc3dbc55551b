// The helper window on a generated 1,000,000-line language file: open, save, the
// five passes 快捷键处理, 转成三行, 转成单行, 转成三行, 转成单行, then more passes up to
// twenty, a reopen, 自动翻译 against a dictionary of 1,000 entries, then of as many
// entries as lines (its load included), 同文填充, 整理快捷键 and 沿用旧译 (reading and
// indexing the old pair included). For each step: the time, the step's own peak resident
// memory, the resident memory after it, and the peak of the whole run so far.

#include "console_prompts.h"
#include "dictionary_table.h"
#include "file_operations.h"
#include "generated_language_file.h"
#include "large_pages.h"
#include "main_window.h"
#include "measure.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// The terms of the generated file first, then generated ones up to `entries`.
void write_bench_dictionary(const std::string& path, long entries) {
    std::vector<DictionaryEntry> dictionary = {{"open file", "\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE"},
                                               {"save as", "\xC1\xED\xB4\xE6\xCE\xAA"},
                                               {"exit", "\xCD\xCB\xB3\xF6"}};
    for (long i = static_cast<long>(dictionary.size()); i < entries; ++i)
        dictionary.push_back({"term " + std::to_string(i), "\xCA\xF5\xD3\xEF" + std::to_string(i)});
    Failure error;
    if (!write_dictionary_file(path, dictionary, &error))
        std::fprintf(stderr, "%s\n", error.message().c_str());
}

class Steps {
public:
    void run(const std::string& what, const std::function<void()>& step) {
        reset_peak();
        // What the step left queued (the layout's colouring) is part of the wait.
        const double took = seconds([&] {
            step();
            QApplication::processEvents();
        });
        const double peak = peak_megabytes();
        run_peak_ = std::max(run_peak_, peak);
        std::printf("%-34s %6.2f s  peak %6.0f MB  after %6.0f MB  run peak %6.0f MB\n",
                    what.c_str(), took, peak, resident_megabytes(), run_peak_);
        std::fflush(stdout);
    }
    double run_peak() const { return run_peak_; }

private:
    double run_peak_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    // As the window program runs.
    restart_with_large_pages(argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    char dir_template[] = "/tmp/lexiro-bench-XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    const std::string input = dir + "/big.lng";
    {
        const std::string bytes = generate_language_file(lines);
        write_file(input, bytes);
        std::printf("language file: %ld lines, %.1f MB\n", lines, bytes.size() / 1e6);
    }

    ConsolePrompts prompts;
    MainWindow window(prompts, dir);
    window.show();
    QApplication::processEvents();
    std::printf("empty window: %.0f MB resident\n", resident_megabytes());

    Steps steps;
    prompts.next_file = QString::fromStdString(input);
    steps.run("打开文件", [&] { window.open_file(); });
    prompts.next_file = QString::fromStdString(dir + "/saved");
    steps.run("保存文件", [&] { window.save_file(); });
    std::printf("saved file identical: %s\n",
                read_text_file(dir + "/saved.txt") == read_text_file(input) ? "yes" : "NO");

    int passes = 0;
    const auto pass = [&](const char* name, const char* command) {
        ++passes;
        steps.run(std::to_string(passes) + ". " + name, [&] { window.run_pass_command(command); });
    };
    pass("快捷键处理", "accel");
    for (int i = 0; i < 2; ++i) {
        pass("转成三行", "three");
        pass("转成单行", "single");
    }
    std::printf("peak over the open and the five passes: %.0f MB\n", steps.run_peak());
    while (passes < 20) {
        if (passes % 2 == 1)
            pass("转成三行", "three");
        else
            pass("转成单行", "single");
    }
    std::printf("peak after twenty passes: %.0f MB\n", steps.run_peak());

    // The passes left the content unsaved: open the file over it all the same.
    prompts.answer = true;
    prompts.next_file = QString::fromStdString(input);
    steps.run("打开文件 again", [&] { window.open_file(); });
    prompts.answer = false;
    steps.run("转成三行", [&] { window.run_pass_command("three"); });
    write_bench_dictionary(dir + "/default.edb", 1000);
    steps.run("自动翻译, 1,000 entries", [&] { window.run_pass_command("translate"); });
    std::printf("dictionary for 自动翻译: %.2f s to write %ld entries\n",
                seconds([&] { write_bench_dictionary(dir + "/default.edb", lines); }), lines);
    steps.run("自动翻译 (with the load)", [&] { window.run_pass_command("translate"); });
    steps.run("同文填充", [&] { window.run_pass_command("fill"); });
    steps.run("整理快捷键", [&] { window.run_pass_command("tidy"); });
    // The previous release: the file itself as both its English and its translation.
    prompts.next_file = QString::fromStdString(input);
    steps.run("沿用旧译 (with the old pair)", [&] { window.run_pass_command("reuse"); });
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
