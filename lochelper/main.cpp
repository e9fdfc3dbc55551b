#include "main_window.h"
#include "window_program.h"

#include <QFile>

// `lochelper FILE` opens FILE as 打开文件 would, so a file manager's "open with"
// works; any other command line is ignored.
int main(int argc, char** argv) {
    const bool one_file = argc == 2 && argv[1][0] != '-';
    const QString file = one_file ? QFile::decodeName(argv[1]) : QString();
    return run_window_program<MainWindow>(argc, argv, [&file](MainWindow& window) {
        if (!file.isEmpty())
            window.open_path(file);
    });
}
