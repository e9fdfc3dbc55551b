// 与团队词典同步… through the prompt seam, against a real PostgreSQL server the test
// starts itself and lochelper-cli as the window runs it.

#include "dictedit_test_support.h"
#include "postgres_server.h"
#include "process_runner.h"

#include <sys/stat.h>

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// Each test gets a fresh database on a shared PostgreSQL server. The database is set up with
// team-init and filled with open and save, imported from a TSV through the same command-line
// program the window runs.
class TeamSyncWindow : public EditorTest {
protected:
    void SetUp() override {
        std::string why;
        server = shared_postgres_server(why);
        // An error message from starting the server fails the test. A null server with no message
        // is the only case that skips it.
        ASSERT_TRUE(why.empty()) << why;
        if (!server)
            GTEST_SKIP() << "PostgreSQL is not installed";
        std::string database;
        ASSERT_TRUE(server->create_fresh_database(database, why)) << why;
        uri = server->uri(database);
        ASSERT_EQ(cli({"--dict", uri, "team-init"}).exit_code, 0);
        ASSERT_TRUE(write_file(program_directory() + "/team.tsv", "open\t打开\nsave\t保存\n"));
        ASSERT_EQ(cli({"--dict", uri, "import", program_directory() + "/team.tsv"}).exit_code, 0);
    }
    ProcessResult cli(const std::vector<std::string>& arguments) {
        // Runs the same program that sync_from points the window at, in the test's program
        // directory.
        return run_process(LOCHELPER_CLI, arguments, "", program_directory());
    }
    void sync_from(EditorWindow& window) {
        // Starts the sync the way a user does, by triggering the grid view's context-menu action
        // of that name. A missing action is reported as a test failure rather than dereferenced.
        window.set_sync_program(LOCHELPER_CLI);
        for (QAction* action : window.findChild<QTableView*>(QStringLiteral("记录网格"))->actions())
            if (action->objectName() == QStringLiteral("与团队词典同步"))
                return action->trigger();
        ADD_FAILURE() << "no 与团队词典同步 in the context menu";
    }
    std::string team_terms() {
        // Exports the team dictionary and returns its text, so the team side is compared as plain
        // tab-separated lines.
        const std::string tsv = program_directory() + "/team-out.tsv";
        EXPECT_EQ(cli({"--dict", uri, "export", tsv}).exit_code, 0);
        return read_text_file(tsv);
    }

    PostgresServer* server = nullptr;
    std::string uri;
};

} // namespace

TEST_F(TeamSyncWindow, brings_in_and_sends_out_and_remembers_the_address) {
    write_dictionary(dictionary_path(), {{"open", gbk("打开")}, {"help", gbk("帮助")}});
    EditorWindow window(prompts, program_directory());
    // Queues the address as the answer to the text prompt the sync opens.
    prompts.type_next(QString::fromStdString(uri));
    sync_from(window);
    ASSERT_EQ(prompts.warnings(), std::vector<QString>{});
    ASSERT_EQ(prompts.informations().size(), 1u);
    EXPECT_TRUE(prompts.informations()[0].contains(QStringLiteral("收到：新增 1 条，修改 0 条")))
        << prompts.informations()[0].toStdString();
    EXPECT_TRUE(prompts.informations()[0].contains(QStringLiteral("送出：新增 1 条")))
        << prompts.informations()[0].toStdString();
    // The local file had open and help and the team had open and save. So save comes in as one new
    // term and help goes out as one.
    EXPECT_EQ(window.grid().row_count(), 4); // header, open, help, save
    // The team lists open and save first, then help, the term just sent.
    EXPECT_EQ(team_terms(), "open\t打开\nsave\t保存\nhelp\t帮助\n");

    // The next time the address stands in the box already.
    prompts.type_next(QString::fromStdString(uri));
    sync_from(window);
    ASSERT_FALSE(prompts.shown.empty());
    // The last prompt is the closing information box, so the one before it is the address
    // question; its answers hold the address remembered from the first sync.
    const ShownPrompt& box = prompts.shown[prompts.shown.size() - 2];
    ASSERT_EQ(box.kind, ShownPrompt::Kind::text);
    EXPECT_EQ(box.answers, QStringList{QString::fromStdString(uri)});
}

// The conflicts are listed for a choice each; 采用我的 takes the user's to the team too.
TEST_F(TeamSyncWindow, the_conflicts_are_listed_and_mine_reaches_the_team) {
    write_dictionary(dictionary_path(), {{"open", gbk("打开")}, {"save", gbk("保存")}});
    EditorWindow window(prompts, program_directory());
    prompts.type_next(QString::fromStdString(uri));
    sync_from(window);
    // Another translator changes open, and so does this one.
    const std::string other = program_directory() + "/other.edb";
    // A second dictionary file syncs, changes open and syncs again. The team now holds 开启 while
    // this user's file holds 打开文件. load_grid makes the window pick up that local edit.
    ASSERT_EQ(cli({"--dict", other, "sync", uri}).exit_code, 0);
    write_dictionary(other, {{"open", gbk("开启")}, {"save", gbk("保存")}});
    ASSERT_EQ(cli({"--dict", other, "sync", uri}).exit_code, 0);
    write_dictionary(dictionary_path(), {{"open", gbk("打开文件")}, {"save", gbk("保存")}});
    window.load_grid();

    prompts.type_next(QString::fromStdString(uri));
    // The one conflict's answer reads open|开启|打开文件: the term, the team's text, then the user's.
    // true picks the user's.
    prompts.choose_versions_next({true}); // 采用我的
    sync_from(window);
    ASSERT_EQ(prompts.warnings(), std::vector<QString>{});
    const std::vector<QString> lists = prompts.texts_of(ShownPrompt::Kind::versions);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].contains(QStringLiteral("收到：新增 0 条，修改 1 条")))
        << lists[0].toStdString();
    EXPECT_TRUE(lists[0].contains(QStringLiteral("下面 1 个词条")));
    EXPECT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::information);
    EXPECT_EQ(prompts.informations().back(), QStringLiteral("已采用我的 1 条，并送到了团队词典。"));
    for (const ShownPrompt& shown : prompts.shown) {
        if (shown.kind == ShownPrompt::Kind::versions) {
            EXPECT_EQ(shown.answers, QStringList{QStringLiteral("open|开启|打开文件")});
        }
    }
    EXPECT_EQ(read_dictionary_back(dictionary_path()),
              (std::vector<DictionaryEntry>{{"open", gbk("打开文件")}, {"save", gbk("保存")}}));
    // All three sides end with 打开文件: the local file, the team export and the grid's row 1.
    EXPECT_EQ(team_terms(), "open\t打开文件\nsave\t保存\n");
    EXPECT_EQ(window.grid().cell(1, RecordGrid::chinese_column), gbk("打开文件"));
}

TEST_F(TeamSyncWindow, an_address_with_a_password_or_a_dead_server_changes_nothing) {
    write_dictionary(dictionary_path(), {{"open", gbk("打开")}});
    const std::vector<DictionaryEntry> before = read_dictionary_back(dictionary_path());
    EditorWindow window(prompts, program_directory());
    // An address with a password in it is refused before any sync. The warning points to
    // ~/.pgpass, and no address file is written.
    prompts.type_next(QStringLiteral("postgresql://nobody:secret@/db?host=/tmp"));
    sync_from(window);
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QStringLiteral("~/.pgpass")));
    EXPECT_FALSE(file_exists(program_directory() + "/团队词典地址.txt"));

    // The server is reachable but the database does not exist. The sync fails, the warning names
    // the database, and the local file stays as it was.
    prompts.type_next(QString::fromStdString(server->uri("no_such_database")));
    sync_from(window);
    ASSERT_EQ(prompts.warnings().size(), 2u);
    EXPECT_TRUE(prompts.warnings()[1].contains(QStringLiteral("同步失败，本地词典没有改变")))
        << prompts.warnings()[1].toStdString();
    EXPECT_TRUE(prompts.warnings()[1].contains(QStringLiteral("no_such_database")));
    EXPECT_EQ(read_dictionary_back(dictionary_path()), before);
    EXPECT_EQ(prompts.informations(), std::vector<QString>{});
    // An address whose sync failed is not offered the next time.
    EXPECT_FALSE(file_exists(program_directory() + "/团队词典地址.txt"));
}

// 取消 in the dialog the sync shows stops the program at once; nothing was written.
TEST_F(TeamSyncWindow, cancel_stops_a_sync_that_hangs) {
    write_dictionary(dictionary_path(), {{"open", gbk("打开")}});
    const std::vector<DictionaryEntry> before = read_dictionary_back(dictionary_path());
    const std::string hanging = program_directory() + "/hanging-sync";
    // The sync program is a shell script that only sleeps for 600 seconds, so the run can end only
    // by being stopped.
    ASSERT_TRUE(write_file(hanging, "#!/bin/sh\nexec sleep 600\n"));
    ASSERT_EQ(::chmod(hanging.c_str(), 0700), 0);
    EditorWindow window(prompts, program_directory());
    window.set_sync_program(hanging);
    prompts.type_next(QString::fromStdString(uri));
    // sync_from is not used here because it would point the window back at LOCHELPER_CLI. The
    // timer fires once the progress dialog's loop runs, finds the dialog by name and clicks 取消.
    QTimer::singleShot(0, [&] {
        auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("同步进度"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("取消"))
                button->click();
    });
    for (QAction* action : window.findChild<QTableView*>(QStringLiteral("记录网格"))->actions())
        if (action->objectName() == QStringLiteral("与团队词典同步"))
            action->trigger();
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QStringLiteral("同步已取消")))
        << prompts.warnings()[0].toStdString();
    EXPECT_EQ(read_dictionary_back(dictionary_path()), before);
}
