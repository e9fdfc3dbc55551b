// What a sync moves, from the base, the local dictionary and the team's changes.

#include "case_name.h"
#include "sync_plan.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using Records = std::vector<DictionaryEntry>;

std::string text(const Records& records) {
    std::string out;
    for (const DictionaryEntry& record : records)
        out += record.english + "=" + record.chinese + " ";
    return out;
}

std::string text(const std::vector<TermChange>& changes) {
    std::string out;
    for (const TermChange& change : changes)
        out += change.english + (change.deleted ? "-" : "=" + change.chinese) + " ";
    return out;
}

using Terms = std::map<std::string, std::string>;

Terms first_records(const Records& records) {
    Terms terms;
    for (const DictionaryEntry& record : records)
        terms.emplace(record.english, record.chinese);
    return terms;
}

// The terms a sync point is written with, the base held against the local records;
// each 英文 must come once.
Terms synced_terms(const Records& base_records, const Records& local,
                   const std::vector<TermChange>& pulled) {
    const LocalTerms local_terms(local);
    SyncBase base(local_terms);
    for (const DictionaryEntry& record : base_records)
        base.add(record.english, record.chinese);
    Terms terms;
    each_synced_term(base, pulled, {}, [&](std::string_view english, std::string_view chinese) {
        EXPECT_TRUE(terms.emplace(english, chinese).second) << english;
    });
    return terms;
}

// The local records with the changes made as a sync writes them, read in place.
Records changed_in_place(const Records& local, const std::vector<TermChange>& changes) {
    const LocalTerms terms(local);
    const ChangedRecords changed(terms, changes);
    const DictionaryRecords records = changed.records();
    Records out;
    for (size_t i = 0; i < records.count; ++i) {
        const DictionaryRecordView record = records.record(i);
        out.push_back({std::string(record.english), std::string(record.chinese)});
    }
    return out;
}

struct SyncCase {
    const char* name;
    Records base;
    Records local;
    std::vector<TermChange> team;
    const char* local_after;
    const char* push;
    const char* base_after;
    int conflicts;
};

class SyncPlanCases : public ::testing::TestWithParam<SyncCase> {};

} // namespace

TEST_P(SyncPlanCases, moves_each_change_to_the_side_that_lacks_it) {
    const SyncCase& c = GetParam();
    const SyncPlan plan = plan_sync(c.base, c.local, c.team);
    Records local = c.local;
    apply_term_changes(local, plan.to_local);
    Records base = c.base;
    apply_term_changes(base, plan.first_sync ? plan.to_local : plan.to_base);
    EXPECT_EQ(text(local), c.local_after);
    EXPECT_EQ(text(changed_in_place(c.local, plan.to_local)), c.local_after);
    EXPECT_EQ(text(plan.push), c.push);
    EXPECT_EQ(text(base), c.base_after);
    EXPECT_EQ(static_cast<int>(plan.conflicts.size()), c.conflicts);
    if (!plan.first_sync) {
        EXPECT_EQ(synced_terms(c.base, c.local, plan.to_base), first_records(base));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncPlanCases,
    ::testing::Values(
        SyncCase{"first_sync_into_an_empty_dictionary",
                 {},
                 {},
                 {{"a", "1"}, {"gone", {}, true}, {"b", "2"}},
                 "a=1 b=2 ",
                 "",
                 "a=1 b=2 ",
                 0},
        SyncCase{"local_additions_changes_and_deletions_are_pushed_in_file_order",
                 {{"a", "1"}, {"b", "2"}, {"c", "3"}},
                 {{"c", "3"}, {"n", "new"}, {"a", "one"}},
                 {},
                 "c=3 n=new a=one ",
                 "n=new a=one b- ",
                 "a=1 b=2 c=3 ",
                 0},
        SyncCase{"changes_between_unchanged_terms_are_found_where_they_are",
                 {{"a", "1"}, {"a", "dup"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}},
                 {{"a", "1"}, {"a", "dup"}, {"x", "new"}, {"c", "three"}, {"e", "5"}},
                 {},
                 "a=1 a=dup x=new c=three e=5 ",
                 "x=new c=three b- d- ",
                 "a=1 a=dup b=2 c=3 d=4 e=5 ",
                 0},
        SyncCase{"team_changes_reach_the_local_file_in_place",
                 {{"a", "1"}, {"b", "2"}, {"c", "3"}},
                 {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"mine", "m"}},
                 {{"b", "two"}, {"c", {}, true}, {"t", "team"}},
                 "a=1 b=two mine=m t=team ",
                 "mine=m ",
                 "a=1 b=two t=team ",
                 0},
        SyncCase{"the_same_new_term_on_both_sides_is_no_conflict",
                 {},
                 {{"a", "1"}},
                 {{"a", "1"}},
                 "a=1 ",
                 "",
                 "a=1 ",
                 0},
        SyncCase{"both_changed_keeps_the_teams_version",
                 {{"a", "1"}},
                 {{"a", "mine"}},
                 {{"a", "theirs"}},
                 "a=theirs ",
                 "",
                 "a=theirs ",
                 1},
        SyncCase{"a_local_change_to_a_term_the_team_deleted_is_a_conflict",
                 {{"a", "1"}, {"b", "2"}},
                 {{"a", "mine"}, {"b", "2"}},
                 {{"a", {}, true}},
                 "b=2 ",
                 "",
                 "b=2 ",
                 1},
        SyncCase{
            "deleted_on_both_sides_is_agreed", {{"a", "1"}}, {}, {{"a", {}, true}}, "", "", "", 0},
        SyncCase{"a_team_change_back_to_the_base_is_none",
                 {{"a", "1"}},
                 {{"a", "mine"}},
                 {{"a", "1"}},
                 "a=mine ",
                 "a=mine ",
                 "a=1 ",
                 0},
        // Only the first record of a 英文 is the term; a later one stays as it was,
        // and a deletion takes every record of the 英文 away.
        SyncCase{"later_records_of_a_term_are_never_the_term",
                 {{"a", "1"}, {"b", "2"}},
                 {{"a", "1"}, {"a", "old"}, {"b", "2"}, {"b", "dead"}},
                 {{"a", "one"}, {"b", {}, true}},
                 "a=one a=old ",
                 "",
                 "a=one ",
                 0}),
    case_name);

TEST(SyncPlan, counts_each_side_by_kind_and_lists_both_versions_of_a_conflict) {
    const SyncPlan plan = plan_sync({{"a", "1"}, {"b", "2"}}, {{"a", "mine"}, {"n", "new"}},
                                    {{"a", "theirs"}, {"t", "team"}});
    EXPECT_EQ(plan.pushed.added, 1);
    EXPECT_EQ(plan.pushed.deleted, 1);
    EXPECT_EQ(plan.pushed.changed, 0);
    EXPECT_EQ(plan.pulled.added, 1);
    EXPECT_EQ(plan.pulled.changed, 1);
    ASSERT_EQ(plan.conflicts.size(), 1u);
    EXPECT_EQ(plan.conflicts[0].team.chinese, "theirs");
    EXPECT_EQ(plan.conflicts[0].local.chinese, "mine");
}
