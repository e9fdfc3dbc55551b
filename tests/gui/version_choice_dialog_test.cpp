// The list of items with two versions and a choice each.

#include "version_choice_dialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// The three column headers, then the captions for keeping the first version and taking the second.
// The buttons clicked below read 全部 followed by these two captions.
const VersionChoiceLabels labels{{"英文", "团队的中文", "我的中文"}, "保留团队的", "采用我的"};

// Returns the first push button whose caption equals text. If none matches, it records a non-fatal
// failure and returns nullptr.
QPushButton* button(VersionChoiceDialog& dialog, const QString& text) {
    for (QPushButton* candidate : dialog.findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

} // namespace

TEST(VersionChoiceDialog, keeps_the_first_versions_until_the_user_picks_the_second) {
    VersionChoiceDialog dialog("两边都改过了",
                               {{"open", "开启", "打开文件"}, {"save", "保存", "存盘"}}, labels);
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("版本选择"));
    ASSERT_NE(table, nullptr);
    // Row 1, column 2 holds the second item's third string, so the columns follow the order of
    // each triple. The combo box for the choice sits in column 3.
    EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("存盘"));
    EXPECT_EQ(dialog.second_chosen(), (std::vector<bool>{false, false}));

    // Index 1 selects the second version for row 1, and second_chosen reflects it at once, while
    // the dialog is still open.
    static_cast<QComboBox*>(table->cellWidget(1, 3))->setCurrentIndex(1);
    EXPECT_EQ(dialog.second_chosen(), (std::vector<bool>{false, true}));
    // Each "all" button overwrites every row's choice, whatever was picked by hand before.
    button(dialog, QStringLiteral("全部采用我的"))->click();
    EXPECT_EQ(dialog.second_chosen(), (std::vector<bool>{true, true}));
    button(dialog, QStringLiteral("全部保留团队的"))->click();
    EXPECT_EQ(dialog.second_chosen(), (std::vector<bool>{false, false}));
}
