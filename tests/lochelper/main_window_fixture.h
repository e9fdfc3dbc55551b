#pragma once
// The lochelper window on real widgets, with every question it asks answered
// through scripted prompts and its files in a scratch folder.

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
    // Opens the bytes as they are: a NUL byte's question is answered OK, a bare LF's
    // 保持原样.
    void open_bytes(const std::string& bytes) {
        ASSERT_TRUE(write_file(dir + "/in.lng", bytes));
        prompts.choose_next(QString::fromStdString(dir + "/in.lng"));
        if (bytes.find('\0') != std::string::npos)
            prompts.answer_next(true);
        if (first_bare_lf_line(bytes) != 0)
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
