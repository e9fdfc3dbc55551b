#pragma once
// Without a display Qt ends the program with an abort and a page about platform
// plugins. While a DisplayRequired lives, around making the QApplication, that
// ending becomes one clear line on standard error and exit code 1; Qt's other
// messages meanwhile are held back, and passed on when the guard ends, that is
// when a display was found.

class DisplayRequired {
public:
    // program_path: argv[0], named in the line that is printed.
    explicit DisplayRequired(const char* program_path);
    ~DisplayRequired();
    DisplayRequired(const DisplayRequired&) = delete;
    DisplayRequired& operator=(const DisplayRequired&) = delete;
};
