// Qt's standard buttons and dialogs speak Chinese once the translation is loaded,
// as they do in both programs.

#include "standard_dialog_language.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Loads the translation before every test. A false return stops the test in SetUp with the package
// hint, so none of the caption checks below run against untranslated English text.
class StandardDialogLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(use_chinese_standard_dialogs(*QApplication::instance()))
            << "qtbase_zh_CN.qm is missing: install qt6-translations-l10n";
    }
};

} // namespace

TEST_F(StandardDialogLanguage, message_box_buttons_read_ok_and_cancel_in_chinese) {
    QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("确实要退出吗？"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    // These captions are Qt's own strings, not text the program sets, so they show that the loaded
    // translation reached QMessageBox.
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
}

TEST_F(StandardDialogLanguage, file_dialog_reads_open_and_cancel_in_chinese) {
    QFileDialog dialog;
    // Forces the Qt-drawn dialog so that its QDialogButtonBox exists as a child. With a native
    // dialog, findChild would have nothing to return.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QStringList captions;
    for (QAbstractButton* button : box->buttons())
        captions << button->text();
    const std::string shown = captions.join(u'|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("打开(&O)"))) << shown;
    EXPECT_TRUE(captions.contains(QStringLiteral("取消"))) << shown;
    // After SetUp the default QLocale must also report Chinese, not only the button captions.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
}
