// A team's dictionary on a real PostgreSQL server that the tests start themselves:
// lochelper-cli hands --dict postgresql://... over to lochelper-team.

#include "dictionary_table.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "postgres_server.h"
#include "process_runner.h"
#include "scratch_directory.h"
#include "sync_report.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string cli = LOCHELPER_CLI;

// A command left running, to be killed or waited for.
pid_t start_process(const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, 0);
        ::dup2(nothing, 1);
        ::dup2(nothing, 2);
        std::vector<char*> argv{const_cast<char*>(cli.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(cli.c_str(), argv.data());
        ::_exit(127);
    }
    return child;
}

int exit_code_of(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another writer holding the team's table, as a long import would.
class TableHolder {
public:
    explicit TableHolder(const std::string& uri) : connection_(PQconnectdb(uri.c_str())) {
        PQclear(PQexec(connection_, "BEGIN"));
        PQclear(PQexec(connection_, "LOCK TABLE lexiro_terms IN SHARE ROW EXCLUSIVE MODE"));
    }
    ~TableHolder() { PQfinish(connection_); }
    // Waits until another session waits for the table.
    bool someone_waits() {
        for (int tries = 0; tries < 3000; ++tries) {
            PGresult* result =
                PQexec(connection_, "SELECT count(*) FROM pg_locks WHERE NOT granted");
            const bool waiting = std::string(PQgetvalue(result, 0, 0)) != "0";
            PQclear(result);
            if (waiting)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    PGconn* connection_;
};

std::string records_text(const std::string& path) {
    std::vector<DictionaryEntry> records;
    load_dictionary(path, records);
    std::string text;
    for (const DictionaryEntry& record : records)
        text += utf8_from_gbk(record.english) + "=" + utf8_from_gbk(record.chinese) + "\n";
    return text;
}

class TeamDictionary : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        server = shared_postgres_server(why);
        ASSERT_TRUE(why.empty()) << why;
        if (!server)
            GTEST_SKIP() << "PostgreSQL is not installed";
        ASSERT_TRUE(server->create_fresh_database(database, why)) << why;
        uri = server->uri(database);
    }
    ProcessResult run(const std::vector<std::string>& arguments, const std::string& input = "") {
        return run_process(cli, arguments, input, dir);
    }
    std::string file(const std::string& name, const std::string& content) const {
        EXPECT_TRUE(write_file(dir + "/" + name, content));
        return dir + "/" + name;
    }
    ProcessResult sync(const std::string& local) {
        return run({"--dict", dir + "/" + local, "sync", uri});
    }
    // Replaces a local dictionary's records (UTF-8 here), as dictedit would.
    void write_local(const std::string& local, std::vector<DictionaryEntry> records) {
        for (DictionaryEntry& record : records)
            record = {gbk_from_utf8(record.english), gbk_from_utf8(record.chinese)};
        ASSERT_TRUE(write_dictionary_file(dir + "/" + local, records));
    }
    std::string local_text(const std::string& local) { return records_text(dir + "/" + local); }
    // Two translators who synced open=打开 and save=保存.
    void two_synced_clients() {
        ASSERT_EQ(run({"--dict", uri, "team-init"}).exit_code, 0);
        ASSERT_EQ(
            run({"--dict", uri, "import", file("t.tsv", "Open\t打开\nSave\t保存\n")}).exit_code, 0);
        ASSERT_EQ(sync("a.edb").exit_code, 0);
        ASSERT_EQ(sync("b.edb").exit_code, 0);
    }
    // The team's records as export writes them to TSV.
    std::string exported() {
        const ProcessResult result = run({"--dict", uri, "export", dir + "/out.tsv"});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return read_text_file(dir + "/out.tsv");
    }

    // A role that may only read the team's tables.
    std::string reader_uri() {
        std::string why;
        EXPECT_TRUE(server->run_sql(database,
                                    "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname "
                                    "= 'reader') THEN CREATE ROLE reader LOGIN; END IF; END $$;"
                                    "GRANT SELECT ON lexiro_format, lexiro_terms TO reader",
                                    why))
            << why;
        return server->uri(database, "reader");
    }

    PostgresServer* server = nullptr;
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
    std::string database;
    std::string uri;
};

} // namespace

TEST_F(TeamDictionary, team_init_makes_the_tables_once) {
    const ProcessResult first = run({"--dict", uri, "team-init"});
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_NE(first.err.find("团队词典已建立"), std::string::npos) << first.err;
    EXPECT_EQ(first.err.find("NOTICE"), std::string::npos) << first.err;
    const ProcessResult second = run({"--dict", uri, "team-init"});
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_NE(second.err.find("团队词典已经存在，没有改动"), std::string::npos) << second.err;
    EXPECT_EQ(exported(), "");
}

TEST_F(TeamDictionary, import_and_harvest_add_only_the_terms_the_team_lacks) {
    ASSERT_EQ(run({"--dict", uri, "team-init"}).exit_code, 0);
    const std::string tsv = file("terms.tsv", "Open\t打开\nSave\t保存\n");
    const ProcessResult first = run({"--dict", uri, "import", tsv});
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_NE(first.err.find("2 added"), std::string::npos) << first.err;
    const ProcessResult again = run({"--dict", uri, "import", tsv});
    EXPECT_NE(again.err.find("0 added, 2 already"), std::string::npos) << again.err;
    // 关闭 in GBK, harvested from a translated pair.
    const std::string source = file("en.lng", "[M]\r\nC=Close\r\n");
    const std::string translated = file("chs.lng", "[M]\r\nC=\xB9\xD8\xB1\xD5\r\n");
    const ProcessResult harvested = run({"--dict", uri, "harvest", source, translated});
    EXPECT_EQ(harvested.exit_code, 0) << harvested.err;
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\nclose\t关闭\n");
}

// A record TSV cannot hold is left out and counted, from a team as from a file.
TEST_F(TeamDictionary, export_says_what_it_left_out) {
    ASSERT_EQ(run({"--dict", uri, "team-init"}).exit_code, 0);
    const std::string csv = file("terms.csv", "Open,打开\n\"Tab\there\",制表\n");
    ASSERT_EQ(run({"--dict", uri, "import", csv}).exit_code, 0);
    const ProcessResult result = run({"--dict", uri, "export", dir + "/out.tsv"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("1 written, 1 left out"), std::string::npos) << result.err;
}

TEST_F(TeamDictionary, translate_from_the_team_equals_translate_from_a_file) {
    ASSERT_EQ(run({"--dict", uri, "team-init"}).exit_code, 0);
    // U+F7A1 stands for a lone byte in the program, but a pass gets it as a character.
    const std::string tsv =
        file("terms.tsv", "Open\t打开\nSave As\t另存为\nClose\t关闭\xEF\x9E\xA1\n");
    ASSERT_EQ(run({"--dict", uri, "import", tsv}).exit_code, 0);
    ASSERT_EQ(run({"--dict", dir + "/local.edb", "import", tsv}).exit_code, 0);
    const std::string layout = "A=&Open\r\nA=&Open\r\n\r\nB=Save As...\r\nB=Save As...\r\n\r\n"
                               "C=Close\r\nC=Close\r\n\r\n";
    const ProcessResult team = run({"--dict", uri, "translate"}, layout);
    const ProcessResult local = run({"--dict", dir + "/local.edb", "translate"}, layout);
    EXPECT_EQ(team.exit_code, 0) << team.err;
    EXPECT_EQ(team.out, local.out);
    EXPECT_NE(team.out, layout + "\r\n");
}

// Two translators importing at once: every term goes in once.
TEST_F(TeamDictionary, two_importers_at_once_never_give_a_term_twice) {
    ASSERT_EQ(run({"--dict", uri, "team-init"}).exit_code, 0);
    std::string first;
    std::string second;
    for (int i = 0; i < 2000; ++i) {
        first += "term " + std::to_string(i) + "\tone\n";
        second += "term " + std::to_string(i + 1000) + "\ttwo\n";
    }
    const std::string a = file("a.tsv", first);
    const std::string b = file("b.tsv", second);
    auto one = std::async(std::launch::async, [&] { return run({"--dict", uri, "import", a}); });
    auto two = std::async(std::launch::async, [&] { return run({"--dict", uri, "import", b}); });
    const ProcessResult one_result = one.get();
    const ProcessResult two_result = two.get();
    EXPECT_EQ(one_result.exit_code, 0) << one_result.err;
    EXPECT_EQ(two_result.exit_code, 0) << two_result.err;
    const std::string all = exported();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3000);
}

// A wrong database, a refused password, tables another program made, a server that
// went away: one line naming the server and the reason, never the password, exit 1.
TEST_F(TeamDictionary, faults_name_the_server_and_hide_the_password) {
    const std::string missing = server->uri("no_such_database", "nobody:secret");
    const ProcessResult unknown = run({"--dict", missing, "export", dir + "/x.tsv"});
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(unknown.err.find("警告: 地址里写了密码"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("no_such_database"), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.err.find("secret"), std::string::npos) << unknown.err;
    EXPECT_FALSE(file_exists(dir + "/x.tsv"));

    const ProcessResult empty = run({"--dict", uri, "export", dir + "/x.tsv"});
    EXPECT_EQ(empty.exit_code, 1);
    EXPECT_NE(empty.err.find("team-init"), std::string::npos) << empty.err;

    std::string why;
    ASSERT_TRUE(server->run_sql(database, "CREATE TABLE lexiro_terms (x integer)", why)) << why;
    const ProcessResult foreign = run({"--dict", uri, "team-init"});
    EXPECT_EQ(foreign.exit_code, 1);
    EXPECT_NE(foreign.err.find("不是本程序建的"), std::string::npos) << foreign.err;
}

// A role that may only read: translate and export work, import says it may not write.
TEST_F(TeamDictionary, a_reader_reads_and_cannot_write) {
    ASSERT_EQ(run({"--dict", uri, "team-init"}).exit_code, 0);
    ASSERT_EQ(run({"--dict", uri, "import", file("t.tsv", "Open\t打开\n")}).exit_code, 0);
    const std::string as_reader = reader_uri();
    const ProcessResult read = run({"--dict", as_reader, "export", dir + "/r.tsv"});
    EXPECT_EQ(read.exit_code, 0) << read.err;
    EXPECT_EQ(read_text_file(dir + "/r.tsv"), "open\t打开\n");
    const ProcessResult write = run({"--dict", as_reader, "import", file("u.tsv", "Save\t保存\n")});
    EXPECT_EQ(write.exit_code, 1);
    EXPECT_NE(write.err.find("permission denied"), std::string::npos) << write.err;
    EXPECT_EQ(exported(), "open\t打开\n");
}

TEST_F(TeamDictionary, two_clients_syncing_the_same_new_term_give_one_record) {
    two_synced_clients();
    write_local("a.edb", {{"open", "打开"}, {"save", "保存"}, {"help", "帮助"}});
    write_local("b.edb", {{"open", "打开"}, {"save", "保存"}, {"help", "帮助"}});
    const ProcessResult first = sync("a.edb");
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_NE(first.err.find("pushed 1 added"), std::string::npos) << first.err;
    const ProcessResult second = sync("b.edb");
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_NE(second.err.find("0 conflicts"), std::string::npos) << second.err;
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\nhelp\t帮助\n");
    EXPECT_EQ(local_text("b.edb"), "open=打开\nsave=保存\nhelp=帮助\n");
}

// Both changed one term: the team's stays everywhere, the other is listed and kept.
TEST_F(TeamDictionary, a_change_on_both_sides_is_a_conflict_and_nothing_is_lost) {
    two_synced_clients();
    write_local("a.edb", {{"open", "开启"}, {"save", "保存"}});
    write_local("b.edb", {{"open", "打开文件"}, {"save", "保存"}});
    ASSERT_EQ(sync("a.edb").exit_code, 0);
    const ProcessResult second = sync("b.edb");
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(second.out, "conflict: open: team \"开启\", local \"打开文件\"\n");
    EXPECT_NE(second.err.find("1 conflict (the team's version kept, yours in"), std::string::npos)
        << second.err;
    EXPECT_EQ(local_text("b.edb"), "open=开启\nsave=保存\n");
    EXPECT_EQ(read_text_file(dir + "/b.edb.conflicts.txt"),
              "英文\t团队的中文\t本地的中文\nopen\t开启\t打开文件\n");
    // Settled: the next syncs move nothing.
    const ProcessResult again = sync("b.edb");
    EXPECT_NE(again.err.find("pulled 0 added, 0 changed, 0 deleted; pushed 0 added, 0 changed"),
              std::string::npos)
        << again.err;
    EXPECT_EQ(again.out, "");
}

// 采用我的 is the sync's own work: the version the conflict file keeps goes to the team
// and into the local file, a deletion as a deletion and a translation that reads like
// the deleted mark as that translation; the report says so for programs.
TEST_F(TeamDictionary, take_local_sends_the_kept_version_and_the_report_says_what_moved) {
    two_synced_clients();
    write_local("a.edb", {{"open", "开启"}, {"save", "存盘"}});
    write_local("b.edb", {{"open", "（已删除）"}});
    ASSERT_EQ(sync("a.edb").exit_code, 0);
    const std::string report = dir + "/report.txt";
    const ProcessResult conflicted =
        run({"--dict", dir + "/b.edb", "sync", "--report", report, uri});
    ASSERT_EQ(conflicted.exit_code, 0) << conflicted.err;
    SyncOutcome outcome;
    Failure failure;
    ASSERT_TRUE(read_sync_report(report, outcome, failure)) << failure.message();
    ASSERT_EQ(outcome.conflicts.size(), 2u);
    EXPECT_EQ(outcome.conflicts[0].local.chinese, gbk_from_utf8("（已删除）"));
    EXPECT_FALSE(outcome.conflicts[0].local.deleted);
    EXPECT_TRUE(outcome.conflicts[1].local.deleted);
    EXPECT_EQ(outcome.conflict_file, dir + "/b.edb.conflicts.txt");

    const ProcessResult unknown =
        run({"--dict", dir + "/b.edb", "sync", "--take-local", file("x.txt", "quit\n"), uri});
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(unknown.err.find("没有记下“quit”的本地版本"), std::string::npos) << unknown.err;

    const ProcessResult taken = run({"--dict", dir + "/b.edb", "sync", "--take-local",
                                     file("mine.txt", "open\nsave\n"), "--report", report, uri});
    ASSERT_EQ(taken.exit_code, 0) << taken.err;
    ASSERT_TRUE(read_sync_report(report, outcome, failure)) << failure.message();
    EXPECT_EQ(outcome.pushed.changed, 1);
    EXPECT_EQ(outcome.pushed.deleted, 1);
    EXPECT_EQ(local_text("b.edb"), "open=（已删除）\n");
    EXPECT_EQ(exported(), "open\t（已删除）\n");
}

TEST_F(TeamDictionary, a_deletion_and_a_change_reach_the_other_client) {
    two_synced_clients();
    write_local("a.edb", {{"open", "开启"}});
    const ProcessResult pushed = sync("a.edb");
    EXPECT_NE(pushed.err.find("pushed 0 added, 1 changed, 1 deleted"), std::string::npos)
        << pushed.err;
    const ProcessResult pulled = sync("b.edb");
    EXPECT_NE(pulled.err.find("pulled 0 added, 1 changed, 1 deleted"), std::string::npos)
        << pulled.err;
    EXPECT_EQ(local_text("b.edb"), "open=开启\n");
    EXPECT_EQ(exported(), "open\t开启\n");
}

// Killed while it waits for the team's table: neither side changed, and the next
// sync does the whole work.
TEST_F(TeamDictionary, a_sync_killed_on_the_way_leaves_both_sides_whole) {
    two_synced_clients();
    write_local("a.edb", {{"open", "打开"}, {"save", "保存"}, {"exit", "退出"}});
    const std::string before = read_text_file(dir + "/a.edb");
    const std::string point_before = read_text_file(dir + "/a.edb.sync");
    {
        TableHolder holder(uri);
        const pid_t child = start_process({"--dict", dir + "/a.edb", "sync", uri});
        ASSERT_TRUE(holder.someone_waits());
        ::kill(child, SIGKILL);
        exit_code_of(child);
    }
    EXPECT_EQ(read_text_file(dir + "/a.edb"), before);
    EXPECT_EQ(read_text_file(dir + "/a.edb.sync"), point_before);
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\n");
    ASSERT_EQ(sync("a.edb").exit_code, 0);
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\nexit\t退出\n");
}

// Killed at any moment of a larger sync: the local file is whole, and two more
// syncs bring both sides to the same terms.
TEST_F(TeamDictionary, a_sync_killed_at_any_moment_is_completed_by_the_next) {
    ASSERT_EQ(run({"--dict", uri, "team-init"}).exit_code, 0);
    for (int round = 0; round < 6; ++round) {
        std::vector<DictionaryEntry> records;
        for (int i = 0; i < 20000; ++i)
            records.push_back({"term " + std::to_string(round) + " " + std::to_string(i), "词"});
        write_local("k.edb", records);
        // Each round replaces every term of the last: a deletion asked for.
        const std::vector<std::string> replacing = {"--dict", dir + "/k.edb", "--allow-mass-delete",
                                                    "sync", uri};
        const pid_t child = start_process(replacing);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
        ::kill(child, SIGKILL);
        exit_code_of(child);
        ASSERT_EQ(run(replacing).exit_code, 0);
        ASSERT_EQ(sync("other.edb").exit_code, 0);
        std::vector<DictionaryEntry> mine;
        ASSERT_TRUE(load_dictionary(dir + "/k.edb", mine));
        EXPECT_TRUE(local_text("other.edb") == local_text("k.edb")) << round;
        const std::string team = exported();
        EXPECT_EQ(static_cast<size_t>(std::count(team.begin(), team.end(), '\n')), mine.size());
    }
}

// A role that may only read pulls, says it cannot push, and keeps the local change
// for a later sync.
TEST_F(TeamDictionary, a_reader_pulls_and_says_it_cannot_push) {
    two_synced_clients();
    const std::string as_reader = reader_uri();
    write_local("a.edb", {{"open", "开启"}, {"save", "保存"}});
    ASSERT_EQ(sync("a.edb").exit_code, 0);
    write_local("r.edb", {{"help", "帮助"}});
    const ProcessResult read = run({"--dict", dir + "/r.edb", "sync", as_reader});
    EXPECT_EQ(read.exit_code, 0) << read.err;
    EXPECT_NE(read.err.find("没有写入权限，本地的 1 处改动没有上传"), std::string::npos)
        << read.err;
    EXPECT_EQ(local_text("r.edb"), "help=帮助\nopen=开启\nsave=保存\n");
    EXPECT_EQ(exported(), "open\t开启\nsave\t保存\n");
    // With the right to write, the kept change goes up.
    const ProcessResult later = run({"--dict", dir + "/r.edb", "sync", uri});
    EXPECT_NE(later.err.find("pushed 1 added"), std::string::npos) << later.err;
}

// A role that may insert but not take the write lock pushes nothing: its change could
// land after a later revision and be missed by other syncs.
TEST_F(TeamDictionary, a_role_without_the_write_lock_pushes_nothing) {
    two_synced_clients();
    std::string why;
    ASSERT_TRUE(server->run_sql(database,
                                "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                                "'adder') THEN CREATE ROLE adder LOGIN; END IF; END $$;"
                                "GRANT SELECT ON lexiro_format, lexiro_terms TO adder;"
                                "GRANT INSERT ON lexiro_terms TO adder;"
                                "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO adder",
                                why))
        << why;
    write_local("a.edb", {{"open", "打开"}, {"save", "保存"}, {"help", "帮助"}});
    const ProcessResult adder =
        run({"--dict", dir + "/a.edb", "sync", server->uri(database, "adder")});
    EXPECT_EQ(adder.exit_code, 0) << adder.err;
    EXPECT_NE(adder.err.find("没有写入权限，本地的 1 处改动没有上传"), std::string::npos)
        << adder.err;
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\n");
}

TEST_F(TeamDictionary, a_bad_uri_or_a_missing_table_leaves_the_local_dictionary_unchanged) {
    write_local("a.edb", {{"open", "打开"}});
    const std::string before = read_text_file(dir + "/a.edb");
    const ProcessResult missing =
        run({"--dict", dir + "/a.edb", "sync", server->uri("no_such_db", "nobody:secret")});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("no_such_db"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find("secret"), std::string::npos) << missing.err;
    const ProcessResult no_table = sync("a.edb");
    EXPECT_EQ(no_table.exit_code, 1);
    EXPECT_NE(no_table.err.find("team-init"), std::string::npos) << no_table.err;
    const ProcessResult not_a_server = run({"--dict", dir + "/a.edb", "sync", dir + "/b.edb"});
    EXPECT_EQ(not_a_server.exit_code, 2);
    EXPECT_EQ(read_text_file(dir + "/a.edb"), before);
    EXPECT_FALSE(file_exists(dir + "/a.edb.sync"));
}

// A server of the test's own, which it stops, with a team's dictionary made on it.
class TeamDictionaryServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PostgresServer::available())
            GTEST_SKIP() << "PostgreSQL is not installed";
        std::string why;
        ASSERT_TRUE(server.start(why)) << why;
        ASSERT_TRUE(server.create_database("gone", why)) << why;
        uri = server.uri("gone");
        ASSERT_EQ(run_process(cli, {"--dict", uri, "team-init"}, "", scratch.path()).exit_code, 0);
    }

    PostgresServer server;
    std::string uri;
    ScratchDirectory scratch;
};

// The server went away: the command says so and the local files are untouched.
TEST_F(TeamDictionaryServer, a_server_that_went_away_is_a_clear_failure) {
    server.stop();
    ASSERT_TRUE(write_file(scratch.path() + "/t.tsv", "Open\t打开\n"));
    const ProcessResult result =
        run_process(cli, {"--dict", uri, "import", scratch.path() + "/t.tsv"}, "", scratch.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("团队词典"), std::string::npos) << result.err;
    // libpq's hint stays on the failure's one line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

// The server stops while a sync waits for the team's table.
TEST_F(TeamDictionaryServer, a_server_stopped_mid_sync_leaves_the_local_dictionary_unchanged) {
    const std::string local = scratch.path() + "/a.edb";
    ASSERT_TRUE(write_dictionary_file(local, {{"open", "打开"}}));
    const std::string before = read_text_file(local);
    TableHolder holder(uri);
    const pid_t child = start_process({"--dict", local, "sync", uri});
    ASSERT_TRUE(holder.someone_waits());
    server.stop();
    EXPECT_EQ(exit_code_of(child), 1);
    EXPECT_EQ(read_text_file(local), before);
    EXPECT_FALSE(file_exists(local + ".sync"));
}

namespace {

// The address with session settings of its own, which replace the program's.
std::string with_options(const std::string& uri, const std::string& options) {
    std::string escaped;
    for (const char c : options)
        escaped += c == ' '   ? std::string("%20")
                   : c == '=' ? std::string("%3D")
                              : std::string(1, c);
    return uri + "&options=" + escaped;
}

} // namespace

// A session left idle in a transaction with the table locked (a psql window, say)
// holds up a sync and an import for the bounded wait only: one clear line, exit 1,
// both sides as they were; the next sync does the work.
TEST_F(TeamDictionary, a_lock_held_elsewhere_is_waited_for_within_a_bound) {
    two_synced_clients();
    write_local("a.edb", {{"open", "打开"}, {"save", "保存"}, {"exit", "退出"}});
    const std::string before = read_text_file(dir + "/a.edb");
    const std::string point_before = read_text_file(dir + "/a.edb.sync");
    const std::string impatient = with_options(uri, "-c lock_timeout=1s");
    {
        TableHolder holder(uri);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"--dict", dir + "/a.edb", "sync", impatient},
              std::vector<std::string>{"--dict", impatient, "import",
                                       file("t2.tsv", "Help\t帮助\n")}}) {
            const ProcessResult waited = run(command);
            EXPECT_EQ(waited.exit_code, 1) << waited.err;
            EXPECT_NE(waited.err.find("团队词典正忙"), std::string::npos) << waited.err;
        }
    }
    EXPECT_EQ(read_text_file(dir + "/a.edb"), before);
    EXPECT_EQ(read_text_file(dir + "/a.edb.sync"), point_before);
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\n");
    ASSERT_EQ(sync("a.edb").exit_code, 0);
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\nexit\t退出\n");
}

// A member stalled while holding the lock (asleep mid-push) is cut off by the
// server once idle too long, and the others go on; meanwhile the waiting sync holds
// no lock on its own dictionary, so a local import goes in.
TEST_F(TeamDictionary, a_stalled_member_is_cut_off_and_the_others_go_on) {
    two_synced_clients();
    write_local("a.edb", {{"open", "打开"}, {"save", "保存"}, {"exit", "退出"}});
    TableHolder stalled(with_options(uri, "-c idle_in_transaction_session_timeout=2s"));
    const pid_t child = start_process({"--dict", dir + "/a.edb", "sync", uri});
    ASSERT_TRUE(stalled.someone_waits());
    const ProcessResult local_import =
        run({"--dict", dir + "/a.edb", "import", file("l.tsv", "Help\t帮助\n")});
    EXPECT_EQ(local_import.exit_code, 0) << local_import.err;
    EXPECT_EQ(exit_code_of(child), 0);
    ASSERT_EQ(sync("a.edb").exit_code, 0);
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\nexit\t退出\nhelp\t帮助\n");
}

namespace {

// Runs SQL as a role; true when the server did it.
bool run_as(const std::string& uri, const std::string& sql, std::string* value = nullptr) {
    PGconn* connection = PQconnectdb(uri.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    const bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (done && value && PQntuples(result) > 0)
        *value = PQgetvalue(result, 0, 0);
    PQclear(result);
    PQfinish(connection);
    return done;
}

struct ForbiddenWrite {
    const char* role;
    const char* sql;
};

} // namespace

// The roles team-grant gives can do only what their role allows, whatever client they
// use: the server refuses the rest, and stamps who, when and at which revision
// itself, so nobody forges them or stops the revision order.
TEST_F(TeamDictionary, the_server_enforces_each_roles_rights) {
    two_synced_clients();
    std::string why;
    ASSERT_TRUE(server->run_sql(database,
                                "DO $$ BEGIN"
                                " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'r1')"
                                " THEN CREATE ROLE r1 LOGIN; CREATE ROLE t1 LOGIN;"
                                " CREATE ROLE m1 LOGIN; END IF; END $$;",
                                why))
        << why;
    for (const auto& [kind, role] : {std::pair{"reader", "r1"}, std::pair{"translator", "t1"},
                                     std::pair{"maintainer", "m1"}}) {
        const ProcessResult granted = run({"--dict", uri, "team-grant", kind, role});
        ASSERT_EQ(granted.exit_code, 0) << granted.err;
    }
    const ForbiddenWrite forbidden[] = {
        {"r1", "INSERT INTO lexiro_terms (english, chinese) VALUES ('x', 'y')"},
        {"r1", "UPDATE lexiro_terms SET chinese = 'y'"},
        {"t1", "UPDATE lexiro_terms SET deleted_at = now() WHERE english = 'open'"},
        {"t1", "INSERT INTO lexiro_terms (english, chinese, deleted_at) VALUES ('x', 'y', now())"},
        {"t1", "DELETE FROM lexiro_terms"},
        {"t1", "UPDATE lexiro_terms SET english = 'x' WHERE english = 'open'"},
        {"t1", "SELECT setval('lexiro_revision', 9223372036854775000)"},
        {"t1", "TRUNCATE lexiro_terms"},
        {"m1", "TRUNCATE lexiro_terms"},
        {"m1", "DELETE FROM lexiro_terms WHERE english = 'open'"},
        {"m1", "UPDATE lexiro_purge SET through = 0"},
        {"t1", "INSERT INTO lexiro_purge VALUES (0)"},
    };
    for (const ForbiddenWrite& write : forbidden)
        EXPECT_FALSE(run_as(server->uri(database, write.role), write.sql))
            << write.role << ": " << write.sql;
    const std::string translator = server->uri(database, "t1");
    EXPECT_TRUE(run_as(translator, "UPDATE lexiro_terms SET chinese = '开启', changed_by = 'boss',"
                                   " changed_at = '2000-01-01', revision = 9223372036854775000"
                                   " WHERE english = 'open'"));
    EXPECT_TRUE(run_as(translator, "INSERT INTO lexiro_terms (english, chinese, revision,"
                                   " changed_by) VALUES ('help', '帮助', 9223372036854775000,"
                                   " 'boss')"));
    std::string stamps;
    ASSERT_TRUE(run_as(uri,
                       "SELECT string_agg(changed_by || ' ' || (revision < 1000)::text, ',')"
                       " FROM lexiro_terms WHERE english IN ('open', 'help')",
                       &stamps));
    EXPECT_EQ(stamps, "t1 true,t1 true");
    // A term the maintainer adds after that still reaches every member.
    ASSERT_TRUE(run_as(server->uri(database, "m1"),
                       "INSERT INTO lexiro_terms (english, chinese) VALUES ('exit', '退出')"));
    ASSERT_TRUE(run_as(server->uri(database, "m1"),
                       "UPDATE lexiro_terms SET deleted_at = now() WHERE english = 'save'"));
    ASSERT_EQ(sync("b.edb").exit_code, 0);
    EXPECT_EQ(local_text("b.edb"), "open=开启\nhelp=帮助\nexit=退出\n");
}

// Old tombstones go at a maintainer's word; a member whose last sync is older than
// what went syncs afresh: it keeps what it added, and a term the team deleted since
// is deleted there too, not brought back.
TEST_F(TeamDictionary, a_purge_removes_old_tombstones_and_an_older_member_syncs_afresh) {
    two_synced_clients();
    write_local("b.edb", {{"open", "打开"}, {"save", "保存"}, {"quit", "退出"}});
    write_local("a.edb", {{"open", "打开"}});
    ASSERT_EQ(sync("a.edb").exit_code, 0);
    ASSERT_TRUE(run_as(uri, "UPDATE lexiro_terms SET deleted_at = now() - interval '40 days'"
                            " WHERE english = 'save'"));
    const ProcessResult young = run({"--dict", uri, "team-purge", "--older-than", "60"});
    EXPECT_EQ(young.exit_code, 0) << young.err;
    EXPECT_NE(young.err.find("清理了 0 条删除记录"), std::string::npos) << young.err;
    const ProcessResult purged = run({"--dict", uri, "team-purge", "--older-than=30"});
    EXPECT_EQ(purged.exit_code, 0) << purged.err;
    EXPECT_NE(purged.err.find("清理了 1 条删除记录"), std::string::npos) << purged.err;
    std::string rows;
    ASSERT_TRUE(run_as(uri, "SELECT count(*) FROM lexiro_terms", &rows));
    EXPECT_EQ(rows, "1");

    const ProcessResult afresh = sync("b.edb");
    EXPECT_EQ(afresh.exit_code, 0) << afresh.err;
    EXPECT_NE(afresh.err.find("完整地重新同步"), std::string::npos) << afresh.err;
    EXPECT_EQ(local_text("b.edb"), "open=打开\nquit=退出\n");
    EXPECT_EQ(exported(), "open\t打开\nquit\t退出\n");
    // Synced afresh, it syncs as usual again.
    const ProcessResult again = sync("b.edb");
    EXPECT_EQ(again.err.find("完整地重新同步"), std::string::npos) << again.err;
    EXPECT_EQ(run({"--dict", uri, "team-purge"}).exit_code, 2);
}

// A sync point this user did not write (a link, or another user's file planted in a
// shared directory) is not trusted: removed, and the sync only adds, so the team
// loses nothing. A sync that would delete more than a twentieth of the team's terms
// deletes none unless asked.
TEST_F(TeamDictionary, an_untrusted_sync_point_or_a_mass_deletion_deletes_nothing) {
    two_synced_clients();
    write_local("a.edb", {{"open", "打开"}});
    ASSERT_EQ(::symlink((dir + "/b.edb.sync").c_str(), (dir + "/a.edb.sync.link").c_str()), 0);
    ASSERT_EQ(::unlink((dir + "/a.edb.sync").c_str()), 0);
    ASSERT_EQ(::rename((dir + "/a.edb.sync.link").c_str(), (dir + "/a.edb.sync").c_str()), 0);
    const ProcessResult linked = sync("a.edb");
    EXPECT_EQ(linked.exit_code, 0) << linked.err;
    EXPECT_NE(linked.err.find("同步点是一个链接"), std::string::npos) << linked.err;
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\n");
    EXPECT_EQ(local_text("a.edb"), "open=打开\nsave=保存\n");
    EXPECT_FALSE(read_text_file(dir + "/b.edb.sync").empty());

    // A's sync point copied beside a copy of its dictionary with a term taken out.
    write_local("copy.edb", {{"open", "打开"}});
    ASSERT_TRUE(write_file(dir + "/copy.edb.sync", read_text_file(dir + "/a.edb.sync")));
    ASSERT_EQ(::chmod((dir + "/copy.edb.sync").c_str(), 0600), 0);
    const ProcessResult copied = sync("copy.edb");
    EXPECT_EQ(copied.exit_code, 0) << copied.err;
    EXPECT_NE(copied.err.find("同步点属于另一个词典"), std::string::npos) << copied.err;
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\n");

    std::vector<DictionaryEntry> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({"term " + std::to_string(i), "词"});
    write_local("c.edb", many);
    ASSERT_EQ(sync("c.edb").exit_code, 0);
    many.resize(20);
    write_local("c.edb", many);
    const ProcessResult held = sync("c.edb");
    EXPECT_EQ(held.exit_code, 0) << held.err;
    EXPECT_NE(held.err.find("--allow-mass-delete"), std::string::npos) << held.err;
    EXPECT_NE(held.err.find("pushed 0 added, 0 changed, 0 deleted"), std::string::npos) << held.err;
    const std::string team = exported();
    EXPECT_EQ(static_cast<size_t>(std::count(team.begin(), team.end(), '\n')), 42u);
    const std::string back = local_text("c.edb"); // the deleted terms came back
    EXPECT_EQ(static_cast<size_t>(std::count(back.begin(), back.end(), '\n')), 42u);
    write_local("c.edb", many); // the 20 kept, open and save gone too
    const ProcessResult asked = run({"--dict", dir + "/c.edb", "--allow-mass-delete", "sync", uri});
    EXPECT_NE(asked.err.find("pushed 0 added, 0 changed, 22 deleted"), std::string::npos)
        << asked.err;
}

// Another user's file where the sync point goes is never trusted either.
TEST_F(TeamDictionary, another_users_sync_point_is_not_trusted) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    two_synced_clients();
    write_local("a.edb", {{"open", "打开"}});
    ASSERT_EQ(::chown((dir + "/a.edb.sync").c_str(), 65534, 65534), 0);
    const ProcessResult planted = sync("a.edb");
    EXPECT_EQ(planted.exit_code, 0) << planted.err;
    EXPECT_NE(planted.err.find("同步点不是你自己的文件"), std::string::npos) << planted.err;
    EXPECT_EQ(exported(), "open\t打开\nsave\t保存\n");
    struct stat info {};
    ASSERT_EQ(::stat((dir + "/a.edb.sync").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A sync with nothing to move rewrites neither the local file nor the sync point.
TEST_F(TeamDictionary, a_sync_with_nothing_to_move_writes_nothing) {
    two_synced_clients();
    struct stat before {};
    struct stat point_before {};
    ASSERT_EQ(::stat((dir + "/a.edb").c_str(), &before), 0);
    ASSERT_EQ(::stat((dir + "/a.edb.sync").c_str(), &point_before), 0);
    const ProcessResult again = sync("a.edb");
    ASSERT_EQ(again.exit_code, 0) << again.err;
    struct stat after {};
    struct stat point_after {};
    ASSERT_EQ(::stat((dir + "/a.edb").c_str(), &after), 0);
    ASSERT_EQ(::stat((dir + "/a.edb.sync").c_str(), &point_after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(point_after.st_ino, point_before.st_ino);

    // Nor reads the terms of the sync point: the file and the team as they were tell.
    std::string point = read_text_file(dir + "/a.edb.sync");
    ASSERT_TRUE(write_file(dir + "/a.edb.sync", point + "no tab here\n"));
    ASSERT_EQ(::chmod((dir + "/a.edb.sync").c_str(), 0600), 0);
    const ProcessResult quick = sync("a.edb");
    EXPECT_EQ(quick.exit_code, 0) << quick.err;
    EXPECT_NE(quick.err.find("pulled 0 added, 0 changed, 0 deleted; pushed 0 added"),
              std::string::npos)
        << quick.err;
    // Once the team moved, the sync reads them, and says the file is damaged.
    ASSERT_EQ(run({"--dict", uri, "import", file("more.tsv", "Quit\t退出\n")}).exit_code, 0);
    const ProcessResult full = sync("a.edb");
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_NE(full.err.find("不是完整的同步点文件"), std::string::npos) << full.err;
}
