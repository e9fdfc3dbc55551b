#pragma once
// The lochelper window on real widgets, with every question it asks answered
// through scripted prompts and its files in a scratch folder.

#include "encoding_evidence.h"
#include "file_encoding.h"
#include "file_operations.h"
#include "line_ends.h"
#include "main_window.h"
#include "scratch_directory.h"
#include "scripted_prompts.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<MainWindow>(prompts, dir);
        window->show();
    }

    QPushButton* button(const char* name) {
        auto* b = window->findChild<QPushButton*>(QString::fromUtf8(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    long line_count() { return window->editor()->toPlainText().count(u'\n') + 1; }
    // Opens the bytes as they are: a NUL byte's question is answered OK, the LF and
    // CR questions 保持原样. A file in UTF-16 holds no NUL once decoded.
    void open_bytes(const std::string& bytes) {
        ASSERT_TRUE(write_file(dir + "/in.lng", bytes));
        prompts.choose_next(QString::fromStdString(dir + "/in.lng"));
        std::string shown;
        std::string reason;
        // Where both readings make sense, the window asks: the guess is taken.
        if (guess_file_encoding(bytes).evidence == Evidence::weak)
            prompts.answer_next(true);
        if (!program_bytes_from_file(bytes, detect_file_encoding(bytes), shown, reason))
            shown = bytes;
        if (shown.find('\0') != std::string::npos)
            prompts.answer_next(true);
        if (lines_end_in_lf(shown) || lines_end_in_cr(shown))
            prompts.answer_next(false);
        click("打开文件");
    }
    // Saves as out.txt, replacing the one an earlier call left.
    std::string save_and_read_back() {
        prompts.choose_next(QString::fromStdString(dir + "/out"));
        if (file_exists(dir + "/out.txt"))
            prompts.answer_next(true);
        click("保存文件");
        return read_text_file(dir + "/out.txt");
    }

    ScratchDirectory scratch;
    const std::string dir = scratch.path();
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
};
