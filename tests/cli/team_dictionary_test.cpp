// A team's dictionary on a real PostgreSQL server that the tests start themselves:
// lochelper-cli hands --dict postgresql://... over to lochelper-team.

#include "file_operations.h"
#include "postgres_server.h"
#include "process_runner.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <future>

namespace {

const std::string cli = LOCHELPER_CLI;

class TeamDictionary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!PostgresServer::available())
            return;
        server = new PostgresServer;
        std::string why;
        if (!server->start(why))
            start_failure = why;
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server)
            GTEST_SKIP() << "PostgreSQL is not installed";
        ASSERT_TRUE(start_failure.empty()) << start_failure;
        database = "team" + std::to_string(++databases);
        std::string why;
        ASSERT_TRUE(server->create_database(database, why)) << why;
        uri = server->uri(database);
    }
    ProcessResult run(const std::vector<std::string>& arguments, const std::string& input = "") {
        return run_process(cli, arguments, input, dir);
    }
    std::string file(const std::string& name, const std::string& content) const {
        EXPECT_TRUE(write_file(dir + "/" + name, content));
        return dir + "/" + name;
    }
    // The team's records as export writes them to TSV.
    std::string exported() {
        const ProcessResult result = run({"--dict", uri, "export", dir + "/out.tsv"});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return read_text_file(dir + "/out.tsv");
    }

    static PostgresServer* server;
    static std::string start_failure;
    static int databases;
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
    std::string database;
    std::string uri;
};

PostgresServer* TeamDictionary::server = nullptr;
std::string TeamDictionary::start_failure;
int TeamDictionary::databases = 0;

} // namespace

TEST_F(TeamDictionary, team_init_makes_the_tables_once) {
    const ProcessResult first = run({"--dict", uri, "team-init"});
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_NE(first.err.find("is made"), std::string::npos) << first.err;
    const ProcessResult second = run({"--dict", uri, "team-init"});
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_NE(second.err.find("was there"), std::string::npos) << second.err;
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

TEST_F(TeamDictionary, translate_from_the_team_equals_translate_from_a_file) {
    ASSERT_EQ(run({"--dict", uri, "team-init"}).exit_code, 0);
    const std::string tsv = file("terms.tsv", "Open\t打开\nSave As\t另存为\n");
    ASSERT_EQ(run({"--dict", uri, "import", tsv}).exit_code, 0);
    ASSERT_EQ(run({"--dict", dir + "/local.edb", "import", tsv}).exit_code, 0);
    const std::string layout = "A=&Open\r\nA=&Open\r\n\r\nB=Save As...\r\nB=Save As...\r\n\r\n";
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
    std::string why;
    ASSERT_TRUE(server->run_sql(database,
                                "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                                "'reader') THEN CREATE ROLE reader LOGIN; END IF; END $$;"
                                "GRANT SELECT ON lexiro_format, lexiro_terms TO reader",
                                why))
        << why;
    const std::string as_reader = server->uri(database, "reader");
    const ProcessResult read = run({"--dict", as_reader, "export", dir + "/r.tsv"});
    EXPECT_EQ(read.exit_code, 0) << read.err;
    EXPECT_EQ(read_text_file(dir + "/r.tsv"), "open\t打开\n");
    const ProcessResult write = run({"--dict", as_reader, "import", file("u.tsv", "Save\t保存\n")});
    EXPECT_EQ(write.exit_code, 1);
    EXPECT_NE(write.err.find("permission denied"), std::string::npos) << write.err;
    EXPECT_EQ(exported(), "open\t打开\n");
}

// The server went away: the command says so and the local files are untouched.
TEST(TeamDictionaryServer, a_server_that_went_away_is_a_clear_failure) {
    if (!PostgresServer::available())
        GTEST_SKIP() << "PostgreSQL is not installed";
    PostgresServer server;
    std::string why;
    ASSERT_TRUE(server.start(why)) << why;
    ASSERT_TRUE(server.create_database("gone", why)) << why;
    ScratchDirectory scratch;
    ASSERT_EQ(
        run_process(cli, {"--dict", server.uri("gone"), "team-init"}, "", scratch.path()).exit_code,
        0);
    server.stop();
    ASSERT_TRUE(write_file(scratch.path() + "/t.tsv", "Open\t打开\n"));
    const ProcessResult result =
        run_process(cli, {"--dict", server.uri("gone"), "import", scratch.path() + "/t.tsv"}, "",
                    scratch.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("团队词典"), std::string::npos) << result.err;
}
