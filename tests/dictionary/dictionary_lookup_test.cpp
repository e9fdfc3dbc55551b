/*
 * Tests how a term is turned into its translation through DictionaryIndex and lookup_translation.
 * Each case builds an index from records in order, because the first record for a term decides.
 * Index tests check that only the first record of each repeated term survives, whether records are
 * added one by one or assigned whole. Indexes loaded from real files are checked against
 * scanned_translation, a plain walk of the same DictionaryTable. They also check that a missing
 * file and an unusable file give different results.
 */
#include "case_name.h"
#include "dictionary_files.h"
#include "dictionary_lookup.h"
#include "text_operations.h"

namespace {

// Adds the records in the order given, so the cases below can put two records under the same key
// and expect the earlier one to win.
DictionaryIndex index_of(const std::vector<DictionaryEntry>& records) {
    DictionaryIndex index;
    for (const DictionaryEntry& record : records)
        index.add(record.english, record.chinese);
    return index;
}

struct LookupCase {
    const char* name;
    std::vector<DictionaryEntry> records;
    std::string term;
    std::string translation;
};

// Makes gtest show the case name in failure output instead of dumping the records and the GBK
// bytes.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class LookupTranslation : public ::testing::TestWithParam<LookupCase> {};

} // namespace

// The index is rebuilt from the records for each case, so no case depends on another.
TEST_P(LookupTranslation, yields_the_first_match_or_the_term) {
    EXPECT_EQ(lookup_translation(GetParam().term, index_of(GetParam().records)),
              GetParam().translation);
}

// The cases show that the term is lower-cased before the search but the stored key is not. A
// stored "Open" is never found, since "Open" folds to "open". When the first match has an empty
// translation, the term itself comes back ("Save" stays "Save") even though a later record holds
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTranslation,
    ::testing::Values(
        LookupCase{
            "title_case_term", {{"open file", gbk("打开文件")}}, "Open File", gbk("打开文件")},
        LookupCase{
            "upper_case_term", {{"open file", gbk("打开文件")}}, "OPEN FILE", gbk("打开文件")},
        LookupCase{
            "lower_case_term", {{"open file", gbk("打开文件")}}, "open file", gbk("打开文件")},
        LookupCase{"stored_key_is_not_folded", {{"Open", gbk("打开")}}, "Open", "Open"},
        LookupCase{"trailing_space_matters", {{"open", gbk("打开")}}, "Open ", "Open "},
        LookupCase{"first_match_empty_wins", {{"save", ""}, {"save", gbk("保存")}}, "Save", "Save"},
        LookupCase{"first_match_wins",
                   {{"save", gbk("保存")}, {"save", gbk("存储")}},
                   "Save",
                   gbk("保存")},
        LookupCase{"empty_table", {}, "Save", "Save"},
        LookupCase{"no_match_keeps_case", {{"open", gbk("打开")}}, "SaVe", "SaVe"},
        LookupCase{"empty_key_matches_empty_english", {{"", gbk("空")}}, "", gbk("空")},
        // Lower-casing works byte by byte, so a GBK trail byte in A-Z folds too.
        LookupCase{"gbk_trail_byte_folds_like_a_letter",
                   {{"\xEA\x70", gbk("小")}},
                   "\xEA\x50",
                   gbk("小")}),
    case_name);

namespace {

// "term 0" to "term 4999" twice, the 中文 saying which round: "0:17", then "1:17".
std::vector<DictionaryEntry> terms_twice() {
    // Gives 10000 records with 5000 distinct keys; each key appears once per round, so the second
    // round tests that a repeat never replaces the first.
    std::vector<DictionaryEntry> records;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5000; ++i)
            records.push_back(
                {"term " + std::to_string(i), std::to_string(round) + ":" + std::to_string(i)});
    return records;
}

void expect_first_round_found(const DictionaryIndex& index) {
    // A size of 5000 shows one slot per distinct term, not one per record.
    EXPECT_EQ(index.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        const std::string* chinese = index.find("term " + std::to_string(i));
        ASSERT_NE(chinese, nullptr) << i;
        EXPECT_EQ(*chinese, "0:" + std::to_string(i));
    }
    // "term 5000" lies just past the last key, and the empty key was never added, so both must be
    // absent.
    EXPECT_EQ(index.find("term 5000"), nullptr);
    EXPECT_EQ(index.find(""), nullptr);
}

} // namespace

TEST(DictionaryIndex, keeps_the_first_record_of_each_term_as_it_grows) {
    DictionaryIndex index;
    for (const DictionaryEntry& record : terms_twice())
        index.add(record.english, record.chinese);
    ASSERT_NO_FATAL_FAILURE(expect_first_round_found(index));
    // A default-constructed index holds nothing.
    EXPECT_EQ(DictionaryIndex().find("term 1"), nullptr);
}

// A table read whole finds the first record of each term, as adding them one by one does.
TEST(DictionaryIndex, a_whole_table_finds_the_first_record_of_each_term) {
    DictionaryIndex index;
    index.add("stale", "old");
    // assign must discard what was added before, which the missing "stale" proves below.
    index.assign(terms_twice());
    ASSERT_NO_FATAL_FAILURE(expect_first_round_found(index));
    EXPECT_EQ(index.find("stale"), nullptr);
}

// The lookup exactly as the table would give it: scan from the first record on
// every call, first match decides.
std::string scanned_translation(DictionaryTable& table, const std::string& term) {
    // The count is taken once and bounds the loop, so the walk stops after the last record instead
    // of relying on skip_record to signal the end.
    const long count = table.record_count();
    table.go_first();
    const std::string key = to_lower(term);
    std::string chinese;
    for (long n = 0; n < count; ++n) {
        if (table.read_field(english_field).value() == key) {
            chinese = table.read_field(chinese_field).value();
            break;
        }
        table.skip_record();
    }
    // An empty translation falls back to the term, matching the "first_match_empty_wins" case.
    return chinese.empty() ? term : chinese;
}

class DictionaryIndexFile : public TemporaryDirectory {};

TEST_F(DictionaryIndexFile, loaded_index_agrees_with_a_scan_of_the_table) {
    std::vector<DictionaryEntry> records;
    // Repeated, case-variant, trailing-space and empty keys make first-match and folding differ
    // between terms.
    const char* words[] = {"open", "Open", "open ", "save", "", "exit", "save as", "print"};
    for (int i = 0; i < 64; ++i)
        records.push_back({words[(i * 5) % 8], i % 3 == 0 ? "" : "zh" + std::to_string(i)});
    const std::string file = dictionary_file("default.edb", records);

    DictionaryIndex index;
    Failure error;
    ASSERT_EQ(load_dictionary_index(file, index, error), DictionaryLoad::loaded) << error.message();
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file));
    for (const char* term :
         {"Open", "OPEN ", "open", "Save", "", "Exit", "SAVE AS", "Print", "absent", "Save As"})
        EXPECT_EQ(lookup_translation(term, index), scanned_translation(table, term)) << term;
}

// A missing file and a file without the dictionary table both empty an index that was filled
// beforehand. Only the unusable file gets a message naming the path.
TEST_F(DictionaryIndexFile, missing_file_is_told_apart_from_an_unusable_one) {
    DictionaryIndex index = index_of({{"left", "over"}});
    Failure error;
    EXPECT_EQ(load_dictionary_index(path("default.edb"), index, error), DictionaryLoad::missing);
    EXPECT_EQ(index.size(), 0u);

    const std::string file = sqlite_file("default.edb", "CREATE TABLE other (a)");
    index = index_of({{"left", "over"}});
    EXPECT_EQ(load_dictionary_index(file, index, error), DictionaryLoad::unusable);
    EXPECT_NE(error.message().find(file + ": "), std::string::npos) << error.message();
    EXPECT_EQ(index.size(), 0u);
}

TEST(MissingDictionaryMessage, is_the_text_users_know) {
    EXPECT_STREQ(missing_dictionary_message, "没找到数据库，请下载数据库。");
}

// U+F780..U+F7FF stand for single bytes inside the program; in the dictionary file
// they are characters like any other, and a translation must put them into a line
// as GB18030 codes, never as a lone byte that makes the line invalid GBK.
TEST_F(DictionaryIndexFile, private_use_characters_reach_a_line_as_their_gb18030_codes) {
    // The SQL writes the 中文 value directly as text, bypassing the program's own writing path.
    const std::string file = sqlite_file(
        "default.edb", "CREATE TABLE dictionary (\"英文\" TEXT, \"中文\" TEXT);"
                       "INSERT INTO dictionary VALUES ('open', '开\xEF\x9E\x80\xEF\x9F\xBF');");
    DictionaryIndex index;
    Failure error;
    ASSERT_EQ(load_dictionary_index(file, index, error), DictionaryLoad::loaded) << error.message();
    // The lookup path must turn the stored characters into multi-byte GB18030 sequences.
    EXPECT_EQ(lookup_translation("Open", index), "\xBF\xAA\x83\x39\xD8\x37\x83\x39\xE5\x34");

    // Read for editing, the same record keeps the bytes the program once wrote.
    std::vector<DictionaryEntry> stored;
    // The editing path reads the same record back as single bytes, so the two readers differ for
    // these characters.
    ASSERT_TRUE(load_dictionary(file, stored));
    EXPECT_EQ(stored.at(0).chinese, "\xBF\xAA\x80\xFF");
}
