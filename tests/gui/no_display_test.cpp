// Both programs started where there is no display to show a window on: one line
// that says so and how to run them, and exit code 1, instead of Qt's abort.

#include "case_name.h"
#include "process_runner.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct NoDisplayCase {
    const char* name;
    const char* program;
    // DISPLAY as the program sees it; nullptr for none at all.
    const char* display;
};

const NoDisplayCase no_display_cases[] = {
    {"lochelper_display_unset", LOCHELPER_PROGRAM, nullptr},
    {"lochelper_display_unreachable", LOCHELPER_PROGRAM, ":4093"},
    {"dictedit_display_unset", DICTEDIT_PROGRAM, nullptr},
    {"dictedit_display_unreachable", DICTEDIT_PROGRAM, ":4093"},
};

// Sets or unsets an environment variable for the life of this object.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = std::string(old);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Programs, NoDisplayTest, ::testing::ValuesIn(no_display_cases), case_name);

TEST_P(NoDisplayTest, says_so_in_one_line_and_ends_with_code_1) {
    const EnvironmentVariable display("DISPLAY", GetParam().display);
    const EnvironmentVariable wayland("WAYLAND_DISPLAY", nullptr);
    const EnvironmentVariable platform("QT_QPA_PLATFORM", nullptr);
    ScratchDirectory scratch;
    const ProcessResult result = run_process(GetParam().program, {}, "", scratch.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find("no display found"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("xvfb-run -a"), std::string::npos) << result.err;
}
