// common/ and lochelper-cli link no Qt, so the user's data directory is worked out
// without QStandardPaths; the windows must still agree with Qt.

#include "file_locations.h"

#include "case_name.h"

#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// One environment to compare under. name feeds case_name for the generated test names. A null
// xdg_data_home means the variable is unset, which differs from the empty-string case.
struct EnvironmentCase {
    const char* name;
    const char* xdg_data_home; // nullptr: unset
};

class UserDataDirectory : public ::testing::TestWithParam<EnvironmentCase> {
protected:
    void SetUp() override {
        // Keeps any earlier value so TearDown can restore it. An earlier empty value comes back as
        // unset, because old_ cannot tell the two apart.
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            old_ = old;
    }
    void TearDown() override {
        if (old_.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", old_.c_str(), 1);
    }
    std::string old_;
};

} // namespace

TEST_P(UserDataDirectory, agrees_with_qstandardpaths) {
    if (GetParam().xdg_data_home)
        setenv("XDG_DATA_HOME", GetParam().xdg_data_home, 1);
    else
        unsetenv("XDG_DATA_HOME");
    // Qt's GenericDataLocation plus "/lexiro" is the reference. user_data_directory must match it
    // in each case, including whatever Qt makes of an empty XDG_DATA_HOME.
    const QString qt = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/lexiro");
    EXPECT_EQ(user_data_directory(), qt.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, UserDataDirectory,
                         ::testing::Values(EnvironmentCase{"xdg_data_home_set", "/tmp/xdg-data"},
                                           EnvironmentCase{"xdg_data_home_unset", nullptr},
                                           EnvironmentCase{"xdg_data_home_empty", ""}),
                         case_name);
