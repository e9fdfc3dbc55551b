// A sync's write order against a team kept in memory that fails where it is told:
// whatever step fails, the local dictionary and the sync point stay as they were and
// the team is changed whole or not at all; the local versions of a conflict are
// written down before the team's change can replace them.

#include "dictionary_table.h"
#include "file_operations.h"
#include "scratch_directory.h"
#include "sync_point.h"
#include "sync_report.h"
#include "team_sync.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

class MemoryStore : public TeamStore {
public:
    enum class Step { none, rights, pull, live_terms, push, lock };

    const std::string& server() const override { return server_; }
    bool rights_and_team(TeamRights& rights, std::string& team, Failure& failure) override {
        if (fails(Step::rights, failure))
            return false;
        rights = {true, true, true};
        team = "memory-team";
        return true;
    }
    bool pull(int64_t since, std::vector<TermChange>& changes, int64_t& head, int64_t& purged,
              Failure& failure) override {
        if (fails(Step::pull, failure))
            return false;
        changes.clear();
        for (const Term& term : terms)
            if (term.revision > since)
                changes.push_back({term.english, term.chinese, term.deleted});
        head = revision;
        purged = 0;
        return true;
    }
    bool live_terms(int64_t& count, Failure& failure) override {
        if (fails(Step::live_terms, failure))
            return false;
        count = 0;
        for (const Term& term : terms)
            count += !term.deleted;
        return true;
    }
    bool push_if_unmoved(int64_t head, const std::vector<TermChange>& changes, bool& moved,
                         int64_t& new_head, Failure& failure) override {
        // Nobody moves the team while its lock is held.
        if (before_push && !holding)
            before_push();
        holding = false;
        if (fails(Step::push, failure))
            return false;
        moved = head != revision;
        if (moved)
            return true;
        for (const TermChange& change : changes)
            set(change.english, change.chinese, change.deleted);
        new_head = revision;
        return true;
    }

    bool hold_write_lock(Failure& failure) override {
        if (fails(Step::lock, failure))
            return false;
        holding = true;
        return true;
    }

    void set(const std::string& english, const std::string& chinese, bool deleted = false) {
        ++revision;
        for (Term& term : terms)
            if (term.english == english) {
                term = {english, chinese, deleted, revision};
                return;
            }
        terms.push_back({english, chinese, deleted, revision});
    }
    std::string text() const {
        std::string out;
        for (const Term& term : terms)
            out += term.english + (term.deleted ? "-" : "=" + term.chinese) + " ";
        return out;
    }

    struct Term {
        std::string english;
        std::string chinese;
        bool deleted = false;
        int64_t revision = 0;
    };
    std::vector<Term> terms;
    int64_t revision = 0;
    Step failing = Step::none;
    bool holding = false;
    std::function<void()> before_push;

private:
    bool fails(Step step, Failure& failure) {
        return step == failing && !fail(&failure, server_, "断开了");
    }
    std::string server_ = "memory";
};

std::string local_text(const std::string& path) {
    std::vector<DictionaryEntry> records;
    load_dictionary(path, records);
    std::string out;
    for (const DictionaryEntry& record : records)
        out += record.english + "=" + record.chinese + " ";
    return out;
}

class StoreSync : public ::testing::Test {
protected:
    // Synced once with the team's a=1 b=2, then both sides changed b (a conflict),
    // the team added t and this side added n.
    void SetUp() override {
        store.set("a", "1");
        store.set("b", "2");
        ASSERT_TRUE(write_dictionary_file(local, std::vector<DictionaryEntry>{}));
        ASSERT_TRUE(sync()) << failure.message();
        store.set("b", "team");
        store.set("t", "3");
        ASSERT_TRUE(write_dictionary_file(local, {{"a", "1"}, {"b", "mine"}, {"n", "4"}}));
    }
    bool sync() {
        SyncOutcome outcome;
        return sync_with_store(local, store, SyncOptions{}, outcome, failure);
    }

    ScratchDirectory scratch;
    const std::string local = scratch.path() + "/default.edb";
    MemoryStore store;
    Failure failure;
};

} // namespace

TEST_F(StoreSync, a_step_that_fails_leaves_both_sides_as_they_were) {
    const std::string local_before = local_text(local);
    const std::string point_before = read_text_file(sync_point_path(local));
    const std::string team_before = store.text();
    for (const MemoryStore::Step step :
         {MemoryStore::Step::rights, MemoryStore::Step::pull, MemoryStore::Step::push}) {
        store.failing = step;
        EXPECT_FALSE(sync()) << static_cast<int>(step);
        EXPECT_NE(failure.message().find("断开了"), std::string::npos) << failure.message();
        EXPECT_EQ(local_text(local), local_before) << static_cast<int>(step);
        EXPECT_EQ(read_text_file(sync_point_path(local)), point_before);
        EXPECT_EQ(store.text(), team_before);
    }
    // The next sync completes the work.
    store.failing = MemoryStore::Step::none;
    ASSERT_TRUE(sync()) << failure.message();
    EXPECT_EQ(local_text(local), "a=1 b=team n=4 t=3 ");
    EXPECT_EQ(store.text(), "a=1 b=team t=3 n=4 ");
}

// When the team takes the push, the user's version of the conflict is already kept.
TEST_F(StoreSync, the_conflict_is_written_down_before_the_push) {
    std::string kept_at_push;
    store.before_push = [&] { kept_at_push = read_text_file(conflict_file_path(local)); };
    ASSERT_TRUE(sync()) << failure.message();
    EXPECT_NE(kept_at_push.find("b\tteam\tmine"), std::string::npos) << kept_at_push;
}

// A team that moves under every push is held still at last: the sync then completes.
TEST_F(StoreSync, a_team_that_keeps_moving_is_held_still_for_the_last_push) {
    int pushes = 0;
    store.before_push = [&] {
        ++pushes;
        store.set("busy" + std::to_string(pushes), "x");
    };
    SyncOptions options;
    options.first_pause = std::chrono::milliseconds(0);
    SyncOutcome outcome;
    ASSERT_TRUE(sync_with_store(local, store, options, outcome, failure)) << failure.message();
    EXPECT_EQ(pushes, options.push_attempts);
    EXPECT_NE(store.text().find("n=4"), std::string::npos) << store.text();
    EXPECT_NE(local_text(local).find("busy1=x"), std::string::npos) << local_text(local);

    // A lock that cannot be had leaves both sides as they were.
    ASSERT_TRUE(write_dictionary_file(local, {{"a", "1"}, {"z", "new"}}));
    const std::string local_changed = local_text(local);
    store.failing = MemoryStore::Step::lock;
    EXPECT_FALSE(sync_with_store(local, store, options, outcome, failure));
    EXPECT_EQ(local_text(local), local_changed);
    EXPECT_EQ(store.text().find("z=new"), std::string::npos);
}

// A second record of an English with another translation never reaches the team:
// the sync says so instead of passing over it.
TEST_F(StoreSync, a_second_record_that_does_not_sync_is_named) {
    ASSERT_TRUE(write_dictionary_file(local, {{"a", "1"}, {"b", "mine"}, {"a", "other"}}));
    SyncOutcome outcome;
    ASSERT_TRUE(sync_with_store(local, store, SyncOptions{}, outcome, failure))
        << failure.message();
    ASSERT_FALSE(outcome.notes.empty());
    EXPECT_NE(outcome.notes.back().find("1 个英文有第二条记录"), std::string::npos)
        << outcome.notes.back();
    EXPECT_NE(outcome.notes.back().find("“a”"), std::string::npos) << outcome.notes.back();
}

// A few terms from the team go into the local file itself, in one transaction: the
// same records in the same order as a whole new file would hold, the file kept.
TEST_F(StoreSync, a_small_sync_changes_the_local_file_in_place) {
    ASSERT_TRUE(write_dictionary_file(local, {{"a", "1"}, {"b", "2"}, {"a", "old"}}));
    store.set("a", "one");
    store.set("b", {}, true);
    struct stat before {};
    ASSERT_EQ(::stat(local.c_str(), &before), 0);
    ASSERT_TRUE(sync()) << failure.message();
    struct stat after {};
    ASSERT_EQ(::stat(local.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(local_text(local), "a=one a=old t=3 ");
}
