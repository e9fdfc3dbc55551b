// Language files as real programs ship them, in the window: a UTF-8 or UTF-16 file
// shown as its characters and saved back as it came, LF line ends kept, and the
// lines 沿用旧译 carried left alone by the passes after it and by a second run over
// what the translator corrected.

#include "dictionary_table.h"
#include "editor_menu.h"
#include "editor_text.h"
#include "file_encoding.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "main_window_fixture.h"
#include "scoped_environment.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace {

// Builds UTF-16LE bytes from UTF-8 text through the program's GBK form, as saving writes them, so
// a test can compare them with a saved file.
std::string utf16le(const std::string& utf8) {
    return file_bytes_from_program(gbk_from_utf8(utf8), FileEncoding::utf16le);
}

class FileShapesWindowTest : public MainWindowTest {
protected:
    // Returns the content as UTF-8, for comparison with the literals in this file.
    std::string content() { return utf8_from_gbk(editor_content_bytes(*window->editor())); }
};

} // namespace

TEST_F(FileShapesWindowTest, utf16_file_is_shown_as_its_characters_and_saved_with_its_bom) {
    const std::string file = utf16le("[菜单]\r\nOpen=&Open 文件\r\n");
    open_bytes(file);
    // The editor shows LF between lines; the file's CRLF is not shown.
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("[菜单]\nOpen=&Open 文件\n"));
    EXPECT_EQ(save_and_read_back(), file);
    click("快捷键处理");
    // 快捷键处理 turns &Open into Open(&O) and adds a final empty line; the save keeps UTF-16 with its
    // BOM.
    EXPECT_EQ(save_and_read_back(), utf16le("[菜单]\r\nOpen=Open(&O) 文件\r\n\r\n"));
}

TEST_F(FileShapesWindowTest, lf_file_converted_for_the_passes_is_saved_with_lf_again) {
    // A UTF-8 file whose lines end in LF only.
    ASSERT_TRUE(write_file(dir + "/in.lng", "A=\xE6\x96\x87\nB=&b\n"));
    prompts.choose_next(QString::fromStdString(dir + "/in.lng"));
    // The queued answer accepts converting the line ends.
    prompts.answer_next(true); // 转换
    click("打开文件");
    click("快捷键处理");
    // In the editor the lines end in CRLF; the save turns every one back into LF, the added empty
    // line included.
    EXPECT_EQ(content(), "A=文\r\nB=b(&b)\r\n\r\n");
    EXPECT_EQ(save_and_read_back(), "A=\xE6\x96\x87\nB=b(&b)\n\n");
}

TEST_F(FileShapesWindowTest, cr_lf_file_with_a_stray_lf_in_a_value_is_not_asked_about) {
    // A lone LF inside a mostly CRLF file raises no question about converting.
    open_bytes("A=1\r\nB=x\ny\r\nC=3\r\n");
    EXPECT_TRUE(std::none_of(prompts.shown.begin(), prompts.shown.end(), [](const ShownPrompt& p) {
        return p.kind == ShownPrompt::Kind::question;
    }));
}

// 系统 in GBK is also valid UTF-8 ("ϵͳ"), but no text a language file holds: GBK,
// without a question. "茅" in GBK is "é" in UTF-8: both make sense, and the
// translator, who sees the text, is asked.
TEST_F(FileShapesWindowTest, an_encoding_the_bytes_leave_open_is_asked_and_one_they_decide_is_not) {
    open_bytes(gbk_from_utf8("Title=系统\r\n"));
    EXPECT_EQ(content(), "Title=系统\r\n");
    EXPECT_TRUE(std::none_of(prompts.shown.begin(), prompts.shown.end(), [](const ShownPrompt& p) {
        return p.kind == ShownPrompt::Kind::question;
    }));

    const std::string both = gbk_from_utf8("Name=茅\r\n");
    ASSERT_TRUE(write_file(dir + "/both.lng", both));
    prompts.choose_next(QString::fromStdString(dir + "/both.lng"));
    // An answer of false picks the second offered encoding, UTF-8, in which the GBK bytes of 茅
    // read as é.
    prompts.answer_next(false); // the second answer: UTF-8
    click("打开文件");
    ASSERT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::question);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("both.lng")));
    EXPECT_EQ(prompts.shown.back().answers,
              (QStringList{QStringLiteral("GBK"), QStringLiteral("UTF-8")}));
    EXPECT_EQ(content(), "Name=é\r\n");
    // The save writes the same bytes back, because the file was taken as UTF-8.
    EXPECT_EQ(save_and_read_back(), both);
}

TEST_F(FileShapesWindowTest, a_utf8_file_with_a_stray_byte_says_so_and_saves_it_back) {
    std::string file;
    // Thirty valid UTF-8 lines settle the encoding. The \xE9 after "caf" is then a single stray
    // byte.
    for (int i = 0; i < 30; ++i)
        file += "K" + std::to_string(i) + "=文件\r\n";
    file += "Cafe=caf\xE9\r\n";
    ASSERT_TRUE(write_file(dir + "/stray.lng", file));
    prompts.choose_next(QString::fromStdString(dir + "/stray.lng"));
    click("打开文件");
    // It is only information: the file opens, and the save restores the stray byte.
    ASSERT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::information);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("1 个字节不是 UTF-8")));
    EXPECT_EQ(save_and_read_back(), file);
}

TEST_F(FileShapesWindowTest, a_file_its_encoding_cannot_hold_is_refused_and_content_kept) {
    // Gives the editor content that the refused open must leave in place.
    open_bytes("kept");
    // A lone surrogate: no character, and no bytes UTF-16 could write back.
    ASSERT_TRUE(write_file(dir + "/bad.lng", std::string("\xFF\xFE"
                                                         "A\0=\0\x00\xD8",
                                                         8)));
    prompts.choose_next(QString::fromStdString(dir + "/bad.lng"));
    click("打开文件");
    // The warning names both the file and the encoding, and the earlier content stays.
    ASSERT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::warning);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("bad.lng")));
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("UTF-16")));
    EXPECT_EQ(content(), "kept");
}

TEST_F(FileShapesWindowTest, the_encoding_chosen_in_the_menu_is_what_save_writes) {
    open_bytes(gbk_from_utf8("A=文件\r\n"));
    // The action with this object name makes saves write a UTF-8 BOM before the text.
    pick_from_editor_menu(*window, QStringLiteral("编码_utf-8-bom"),
                          QStringLiteral("UTF-8（带 BOM）"));
    EXPECT_EQ(save_and_read_back(), "\xEF\xBB\xBF"
                                    "A=文件\r\n");
    // The second choice changes only the line ends; the BOM stays.
    pick_from_editor_menu(*window, QStringLiteral("LF换行"), QStringLiteral("保存时用 LF 换行"));
    EXPECT_EQ(save_and_read_back(), "\xEF\xBB\xBF"
                                    "A=文件\n");
}

namespace {

// The old pair: Use is translated, Keep is left as "Tab", Name is translated.
const std::string old_source = "[Menu]\r\nUse=Use Tab characters\r\nKeep=Tab\r\nName=Name\r\n";
const std::string old_translation =
    gbk_from_utf8("[Menu]\r\nUse=使用Tab字符\r\nKeep=Tab\r\nName=名字\r\n");
// The new English adds Other, whose whole value is a dictionary term.
const std::string new_english = "[Menu]\r\nUse=Use Tab characters\r\nKeep=Tab\r\nName=Name\r\n"
                                "Other=Tab characters\r\n";

class CarriedLinesWindowTest : public FileShapesWindowTest {
protected:
    // Each test starts from the new English, already in the three-line layout.
    void SetUp() override {
        FileShapesWindowTest::SetUp();
        ASSERT_TRUE(write_file(dir + "/old.lng", old_source));
        ASSERT_TRUE(write_file(dir + "/old_chs.lng", old_translation));
        ASSERT_TRUE(write_dictionary_file(
            dir + "/default.edb",
            {{"tab", gbk_from_utf8("标签页")}, {"tab characters", gbk_from_utf8("制表符")}}));
        open_bytes(new_english);
        click("转成三行");
    }
    // Two file answers are queued in order, old English first, then old translation.
    void reuse_from_menu() {
        prompts.choose_next(QString::fromStdString(dir + "/old.lng"));
        prompts.choose_next(QString::fromStdString(dir + "/old_chs.lng"));
        pick_from_editor_menu(*window, QStringLiteral("沿用旧译"), QStringLiteral("沿用旧译…"));
    }
    // Types over the value of a line (from 0) as the translator does.
    void type_value(int line, const QString& value) {
        QTextCursor cursor(window->editor()->document());
        cursor.movePosition(QTextCursor::Start);
        for (int i = 0; i < line; ++i)
            cursor.movePosition(QTextCursor::Down);
        cursor.movePosition(QTextCursor::StartOfLine);
        cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        const QString text = cursor.selectedText();
        // Keeps the key and the "=", and replaces the rest of the line.
        cursor.insertText(text.left(text.indexOf(u'=') + 1) + value);
    }
};

} // namespace

TEST_F(CarriedLinesWindowTest, translate_and_fill_after_reuse_leave_the_carried_lines) {
    reuse_from_menu();
    // Carried lines survive both passes. Use keeps the old text and Keep stays "Tab", not 标签页;
    // only Other, which was not carried, gets 制表符.
    click("自动翻译");
    pick_from_editor_menu(*window, QStringLiteral("同文填充"), QStringLiteral("同文填充"));
    const std::string text = content();
    EXPECT_NE(text.find("Use=使用Tab字符\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Keep=Tab\r\nKeep=Tab\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Other=Tab characters\r\nOther=制表符\r\n"), std::string::npos) << text;
}

TEST_F(CarriedLinesWindowTest, reuse_again_keeps_what_the_translator_corrected_since) {
    reuse_from_menu();
    type_value(10, QStringLiteral("名称"));
    type_value(13, QStringLiteral("标签"));
    // The second reuse leaves both values typed since the first one.
    reuse_from_menu();
    const std::string text = content();
    EXPECT_NE(text.find("Name=Name\r\nName=名称\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Other=Tab characters\r\nOther=标签\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Use=使用Tab字符\r\n"), std::string::npos) << text;
}

// An English file in plain ASCII is saved as the old translation was; undo gives the
// encoding back with the content, redo takes it again.
TEST_F(CarriedLinesWindowTest, undo_of_reuse_gives_back_the_encoding_it_took) {
    // The old translation is now UTF-8, so the reused text is saved as UTF-8.
    ASSERT_TRUE(write_file(dir + "/old_chs.lng", utf8_from_gbk(old_translation)));
    reuse_from_menu();
    const std::string reused = save_and_read_back();
    EXPECT_NE(reused.find("Use=使用Tab字符\r\n"), std::string::npos);
    const auto press = [this](Qt::KeyboardModifiers modifiers) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, modifiers);
        QApplication::sendEvent(window->editor(), &key);
    };
    // Ctrl+Z undoes the reuse and Ctrl+Shift+Z redoes it, so the save must match again.
    press(Qt::ControlModifier);
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(save_and_read_back(), reused);
    press(Qt::ControlModifier);
    type_value(10, QStringLiteral("名称"));
    // After undoing, the content is saved in GBK again; the encoding came back with the undo.
    EXPECT_NE(save_and_read_back().find(gbk_from_utf8("Name=名称\r\n")), std::string::npos);
}

TEST_F(FileShapesWindowTest, cr_file_converted_for_the_passes_is_saved_with_cr_again) {
    // A file whose lines end in a lone CR.
    ASSERT_TRUE(write_file(dir + "/in.lng", "A=\xE6\x96\x87\rB=&b\r"));
    prompts.choose_next(QString::fromStdString(dir + "/in.lng"));
    prompts.answer_next(true); // 转换
    click("打开文件");
    // The conversion question names the lone CR line ends.
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("单独的 CR")));
    click("快捷键处理");
    EXPECT_EQ(content(), "A=文\r\nB=b(&b)\r\n\r\n");
    // The save writes CR line ends again, as the file came.
    EXPECT_EQ(save_and_read_back(), "A=\xE6\x96\x87\rB=b(&b)\r\r");
}

// A layout saved after 沿用旧译 and opened again, in this session or a later one,
// still knows which lines were carried: 自动翻译 leaves them.
TEST_F(CarriedLinesWindowTest, carried_lines_stay_carried_in_the_saved_file) {
    // What the window keeps between sessions under XDG_STATE_HOME goes into the scratch directory.
    ScopedEnvironment state("XDG_STATE_HOME", dir + "/state");
    reuse_from_menu();
    const std::string saved = save_and_read_back();
    // out.txt is the file just saved: the assertion below requires its bytes to equal what was
    // saved.
    prompts.choose_next(QString::fromStdString(dir + "/out.txt"));
    click("打开文件");
    ASSERT_EQ(editor_content_bytes(*window->editor()), saved);
    click("自动翻译");
    const std::string text = content();
    EXPECT_NE(text.find("Use=使用Tab字符\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Other=Tab characters\r\nOther=制表符\r\n"), std::string::npos) << text;
}
