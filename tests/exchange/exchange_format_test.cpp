// Each exchange format on a small file written for the test, and the round trip
// of export then import.

#include "dictionary_exchange.h"
#include "exchange_format.h"

#include "case_name.h"
#include "dictionary_files.h"
#include "file_operations.h"
#include "gbk_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

using Records = std::vector<DictionaryEntry>;

// A record as the test writes it: UTF-8.
struct Expected {
    // Lower case in every case below, since the import folds English to lower case; chinese is
    // compared after utf8_from_gbk turns the stored GBK back into UTF-8.
    std::string english;
    std::string chinese;
};

// One case for ImportFormat. Its name also names the test through the lambda at the end of the
// instantiation. Its extension picks the reader. The whole skip total must equal the sum of the
// reasons listed, so any reason left unlisted must count zero.
struct FormatCase {
    std::string name;
    // Only the extension matters, in any case, as GLOSSARY.TSV shows.
    std::string file_name;
    // Written byte for byte. Cases with embedded NULs give an explicit length:
    // std::string("a\0b\t甲\n", 8) is a, NUL, b, tab, the three bytes of 甲 and a newline.
    std::string content;
    // In file order. In po_entries the second Print, under another msgctxt, adds no record and no
    // skip, so only the first translation of an English key is kept.
    std::vector<Expected> records;
    // In tsv_lines the blank line counts under no reason, while "no tab here" is not_a_pair and
    // "Close" with nothing after its tab is no_translation.
    std::vector<std::pair<SkipReason, long>> skipped;
};

// Lets gtest print a failing case by its name instead of its long content; found by argument
// lookup because it shares FormatCase's namespace.
void PrintTo(const FormatCase& format_case, std::ostream* out) {
    *out << format_case.name;
}

// Sorted, so a comparison does not depend on the order the file system lists entries in; used to
// show an export left nothing beside its file.
std::vector<std::string> files_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// path(name) from the base names a file in the test's directory. import writes that file, then
// reads it into records, which start empty.
class ImportFile : public TemporaryDirectory {
protected:
    // Imports the file into an empty dictionary; false when the file is refused.
    bool import(const std::string& name, const std::string& content, Records& records,
                MergeSummary& summary, Failure& error) {
        // Written raw, so each case controls every byte, including a BOM or a legacy encoding.
        const std::string file = path(name);
        EXPECT_TRUE(write_file(file, content));
        // The summary is taken after import_file returns, whether or not the read succeeded.
        RecordMerge merge(records);
        const bool read = import_file(file, merge, error);
        summary = merge.summary();
        return read;
    }
};

class ImportFormat : public ImportFile, public ::testing::WithParamInterface<FormatCase> {};

// A little-endian or big-endian MO file holding these original/translation pairs,
// in this order, laid out as the gettext manual describes.
std::string mo_file(const std::vector<std::pair<std::string, std::string>>& pairs,
                    bool big_endian = false) {
    // Lays out one 32-bit value in four bytes, least significant first, or in reversed positions
    // when big_endian: 28 gives 1C 00 00 00, or 00 00 00 1C.
    const auto word = [big_endian](uint32_t value) {
        std::string out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[static_cast<size_t>(big_endian ? 3 - i : i)] = static_cast<char>(value >> (8 * i));
        return out;
    };
    // mo_entries passes an empty original first as the header, a plural as strings holding an
    // embedded NUL, and a msgctxt before a \x04 byte. The reader skips the plural and the empty
    // translation and keeps print from the context pair.
    const auto count = static_cast<uint32_t>(pairs.size());
    // The header is seven words, 28 bytes, so the table of originals starts right after it.
    const uint32_t originals = 28;
    // Each table entry is a length word and an offset word, 8 bytes per pair. With two pairs the
    // translation table starts at 28 + 16 = 44, and the strings start at 60.
    const uint32_t translations = originals + 8 * count;
    // Running position of the next string. Each string ends in a NUL that its stored length leaves
    // out, so the offset grows by size + 1.
    uint32_t offset = translations + 8 * count;
    std::string tables[2];
    std::string strings;
    for (int table = 0; table < 2; ++table)
        for (const auto& pair : pairs) {
            // Pass 0 writes every original and pass 1 every translation, so the string data
            // follows the same order as the two tables.
            const std::string& text = table == 0 ? pair.first : pair.second;
            tables[table] += word(static_cast<uint32_t>(text.size())) + word(offset);
            strings += text + '\0';
            offset += static_cast<uint32_t>(text.size()) + 1;
        }
    // Header order: magic, revision 0, count, the two table offsets, then a hash table of size 0
    // at offset 0.
    return word(0x950412de) + word(0) + word(count) + word(originals) + word(translations) +
           word(0) + word(0) + tables[0] + tables[1] + strings;
}

// The entry with an empty msgid is the catalogue header. Its charset line tells the reader how to
// decode the strings, as po_in_gbk shows with GBK.
const std::string po_header = "msgid \"\"\n"
                              "msgstr \"\"\n"
                              "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

const std::string tbx_start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<martif type=\"TBX-Basic\" xml:lang=\"en-US\"><text><body>\n";
const std::string tbx_end = "</body></text></martif>\n";

// Covers both term placements: the English term in a plain tig and the Chinese one inside
// ntig/termGrp. It also adds a definition the reader must not take as a term. The language codes
// are parameters so cases can vary them.
std::string tbx_entry(const std::string& english_lang, const std::string& english,
                      const std::string& chinese_lang, const std::string& chinese) {
    return "<termEntry><descrip type=\"definition\">a note</descrip>"
           "<langSet xml:lang=\"" +
           english_lang + "\"><tig><term>" + english +
           "</term></tig></langSet><langSet xml:lang=\"" + chinese_lang +
           "\"><ntig><termGrp><term>" + chinese +
           "</term></termGrp></ntig></langSet></termEntry>\n";
}

} // namespace

TEST_P(ImportFormat, reads_the_records_and_counts_what_it_skips) {
    Records records;
    MergeSummary summary;
    Failure error;
    // Records are stored in GBK, so both sides are compared as UTF-8 pairs in file order.
    ASSERT_TRUE(import(GetParam().file_name, GetParam().content, records, summary, error))
        << error.message();
    std::vector<std::pair<std::string, std::string>> got;
    for (const DictionaryEntry& record : records)
        got.emplace_back(utf8_from_gbk(record.english), utf8_from_gbk(record.chinese));
    std::vector<std::pair<std::string, std::string>> expected;
    for (const Expected& record : GetParam().records)
        expected.emplace_back(record.english, record.chinese);
    EXPECT_EQ(got, expected);
    long skipped = 0;
    // Each listed reason must match exactly. The total check after the loop then catches a skip
    // under any reason the case did not list.
    for (const auto& [reason, count] : GetParam().skipped) {
        EXPECT_EQ(summary.skipped[static_cast<size_t>(reason)], count)
            << skip_reason_english(reason);
        skipped += count;
    }
    EXPECT_EQ(summary.skipped_total(), skipped);
}

// In tsv_lines, "&Open\t打开(&O)" becomes open/打开: the BOM, the ampersand and the (&O) suffix go,
// CRLF ends a line like LF, and only the first tab splits, so "Split" keeps "one\ttwo". In
// csv_quoting a doubled quote reads as one and a third field is dropped. A quoted newline skips
// its row as line_break. A header row is dropped only when it is first. TBX takes en and zh in any
// case and with regions, but the zh-TW and de pairs count as not_a_pair.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImportFormat,
    ::testing::Values(
        FormatCase{"tsv_lines",
                   "glossary.tsv",
                   "\xEF\xBB\xBF&Open\t打开(&O)\r\nSave As...\t另存为...\n\nno tab here\n"
                   "Close\t\nSplit\tone\ttwo\n",
                   {{"open", "打开"}, {"save as...", "另存为..."}, {"split", "one\ttwo"}},
                   {{SkipReason::not_a_pair, 1}, {SkipReason::no_translation, 1}}},
        FormatCase{
            "tsv_extension_in_capitals", "GLOSSARY.TSV", "Open\t打开\n", {{"open", "打开"}}, {}},
        FormatCase{"csv_quoting",
                   "glossary.csv",
                   "\"Save, As\",\"另存为\"\r\n\"Say \"\"Hi\"\"\",说“嗨”\r\n"
                   "\"Two\nLines\",两行\r\nonly one field\r\nExit,退出,a note\r\n",
                   {{"save, as", "另存为"}, {"say \"hi\"", "说“嗨”"}, {"exit", "退出"}},
                   {{SkipReason::line_break, 1}, {SkipReason::not_a_pair, 1}}},
        FormatCase{"csv_header_and_bom",
                   "glossary.csv",
                   "\xEF\xBB\xBF"
                   "English,Chinese\nOpen,打开\n",
                   {{"open", "打开"}},
                   {}},
        FormatCase{
            "csv_chinese_header", "glossary.csv", "英文,中文\nOpen,打开\n", {{"open", "打开"}}, {}},
        FormatCase{"csv_header_only_in_the_first_row",
                   "glossary.csv",
                   "Open,打开\nenglish,chinese\n",
                   {{"open", "打开"}, {"english", "chinese"}},
                   {}},
        FormatCase{"po_entries",
                   "messages.po",
                   po_header + "msgid \"&Open\"\nmsgstr \"打开(&O)\"\n\n"
                               "#, fuzzy\nmsgid \"Close\"\nmsgstr \"关闭\"\n\n"
                               "msgid \"Save\"\nmsgstr \"\"\n\n"
                               "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                               "msgstr[0] \"%d 个文件\"\n\n"
                               "msgctxt \"menu\"\nmsgid \"Print\"\nmsgstr \"打印\"\n\n"
                               "msgctxt \"button\"\nmsgid \"Print\"\nmsgstr \"打印文档\"\n\n"
                               "#~ msgid \"Old\"\n#~ msgstr \"旧\"\n",
                   {{"open", "打开"}, {"print", "打印"}},
                   {{SkipReason::fuzzy, 1},
                    {SkipReason::no_translation, 1},
                    {SkipReason::plural, 1},
                    {SkipReason::obsolete, 1}}},
        FormatCase{"po_in_gbk",
                   "gbk.po",
                   "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=GBK\\n\"\n\n"
                   "msgid \"Open\"\nmsgstr \"\xB4\xF2\xBF\xAA\"\n",
                   {{"open", "打开"}},
                   {}},
        FormatCase{"mo_entries",
                   "messages.mo",
                   mo_file({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                            {"&Open", "打开(&O)"},
                            {std::string("file\0files", 10), std::string("文件\0文件", 13)},
                            {"menu\x04Print", "打印"},
                            {"Save", ""}}),
                   {{"open", "打开"}, {"print", "打印"}},
                   {{SkipReason::plural, 1}, {SkipReason::no_translation, 1}}},
        FormatCase{"mo_big_endian",
                   "messages.mo",
                   mo_file({{"Open", "打开"}}, true),
                   {{"open", "打开"}},
                   {}},
        FormatCase{"tbx_languages",
                   "terms.tbx",
                   tbx_start + tbx_entry("en", "Open", "zh", "打开") +
                       tbx_entry("EN-us", "Save", "zh-CN", "保存") +
                       tbx_entry("en", "Close", "zh-Hans", "关闭") +
                       tbx_entry("en", "Print", "zh-TW", "列印") +
                       tbx_entry("de", "Drucken", "zh-CN", "打印") + tbx_end,
                   {{"open", "打开"}, {"save", "保存"}, {"close", "关闭"}},
                   {{SkipReason::not_a_pair, 2}}},
        FormatCase{"tbx_2019_in_its_namespace_with_cdata",
                   "terms.tbx",
                   "<tbx xmlns=\"urn:iso:std:iso:30042:ed-2\" xmlns:t=\"urn:iso:std:iso:30042:"
                   "ed-2\"><text><body><conceptEntry><langSec xml:lang=\"en\"><termSec><term>"
                   "<![CDATA[Save <All>]]></term></termSec></langSec><t:langSec xml:lang=\"zh\">"
                   "<t:termSec><t:term>保存并关闭</t:term></t:termSec></t:langSec></conceptEntry>"
                   "</body></text></tbx>",
                   {{"save <all>", "保存并关闭"}},
                   {}},
        FormatCase{"tbx_term_too_long_is_skipped",
                   "terms.tbx",
                   tbx_start + tbx_entry("en", std::string(70000, 'a'), "zh", "甲") +
                       tbx_entry("en", "Open", "zh", "打开") + tbx_end,
                   {{"open", "打开"}},
                   {{SkipReason::too_long, 1}}},
        FormatCase{"mo_overlong_string_is_skipped_unread",
                   "messages.mo",
                   mo_file({{"Open", "打开"}, {std::string(70000, 'a'), "甲"}}),
                   {{"open", "打开"}},
                   {{SkipReason::too_long, 1}}},
        FormatCase{"tsv_nul_and_overlong_fields_are_skipped",
                   "glossary.tsv",
                   std::string("a\0b\t甲\n", 8) + std::string(70000, 'x') + "\t乙\nok\t好\n",
                   {{"ok", "好"}},
                   {{SkipReason::nul_inside, 1}, {SkipReason::too_long, 1}}}),
    [](const auto& info) { return info.param.name; });

struct BadFile {
    std::string name;
    std::string file_name;
    std::string content;
};

class RefuseFile : public ImportFile, public ::testing::WithParamInterface<BadFile> {};

// Every refusal must return false and name the file.
TEST_P(RefuseFile, says_why_and_names_the_file) {
    Records records;
    MergeSummary summary;
    Failure error;
    EXPECT_FALSE(import(GetParam().file_name, GetParam().content, records, summary, error));
    // rfind at position 0 only looks at the start, so this passes exactly when the message begins
    // with the path and ": ".
    EXPECT_EQ(error.message().rfind(path(GetParam().file_name) + ": ", 0), 0u) << error.message();
}

// mo_string_past_the_end cuts a one-pair file to 50 bytes: the tables end at 44, "Open" and its
// NUL take 44 to 48, and the six-byte translation at 49 runs past the cut. The nesting cases open
// 100,000 or 200 elements and close none.
INSTANTIATE_TEST_SUITE_P(
    Files, RefuseFile,
    ::testing::Values(BadFile{"unknown_extension", "glossary.xls", "Open\t打开\n"},
                      BadFile{"csv_unterminated_quote", "glossary.csv", "Open,\"打开\n"},
                      BadFile{"po_syntax", "messages.po", "msgid \"Open\"\nmsgstr 打开\n"},
                      BadFile{"mo_wrong_magic", "messages.mo", std::string(40, 'x')},
                      BadFile{"mo_string_past_the_end", "messages.mo",
                              mo_file({{"Open", "打开"}}).substr(0, 50)},
                      BadFile{"tbx_broken_xml", "terms.tbx", tbx_start + "<termEntry>"},
                      BadFile{"tbx_other_document", "terms.tbx", "<html><body/></html>"},
                      BadFile{"tbx_nested_too_deep_inside_a_term", "terms.tbx",
                              tbx_start + "<termEntry><langSet xml:lang=\"en\"><tig><term>" +
                                  [] {
                                      std::string nested;
                                      for (int i = 0; i < 100000; ++i)
                                          nested += "<x>";
                                      return nested;
                                  }()},
                      // Each reference expands inside the reader before a term's
                      // length can be seen: 16,000 of them would make 64 MB of text.
                      BadFile{"tbx_declaring_its_own_entity", "terms.tbx",
                              "<?xml version=\"1.0\"?>\n<!DOCTYPE martif [<!ENTITY e \"" +
                                  std::string(4000, 'a') +
                                  "\">]>\n<martif><text><body><termEntry><langSet "
                                  "xml:lang=\"en\"><tig><term>" +
                                  [] {
                                      std::string references;
                                      for (int i = 0; i < 16000; ++i)
                                          references += "&e;";
                                      return references;
                                  }() +
                                  "</term></tig></langSet></termEntry></body></text></martif>"},
                      BadFile{"tbx_nested_too_deep_outside_terms", "terms.tbx",
                              tbx_start + std::string(200 * 3, ' ') +
                                  [] {
                                      std::string nested;
                                      for (int i = 0; i < 200; ++i)
                                          nested += "<note>";
                                      return nested;
                                  }()}),
    case_name);

TEST_F(ImportFile, a_missing_file_a_directory_or_a_fifo_is_refused_with_its_path) {
    // A directory with a TBX name must be refused for what it is, not accepted for its extension.
    ASSERT_EQ(mkdir(path("folder.tbx").c_str(), 0700), 0);
    // Nobody writes to the FIFOs: a reader that opened them would wait forever.
    ASSERT_EQ(mkfifo(path("pipe.tbx").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(path("pipe.tsv").c_str(), 0600), 0);
    // One missing file for each readable extension, then the directory and a FIFO for the TBX and
    // TSV readers; each refusal must start with its path.
    for (const char* name : {"missing.tsv", "missing.po", "missing.mo", "missing.tbx", "folder.tbx",
                             "pipe.tbx", "pipe.tsv"}) {
        Records records;
        RecordMerge merge(records);
        Failure error;
        EXPECT_FALSE(import_file(path(name), merge, error)) << name;
        EXPECT_EQ(error.message().rfind(path(name) + ": ", 0), 0u) << error.message();
    }
}

struct RoundTripCase {
    std::string name;
    std::string file_name;
};

class ExportThenImport : public ImportFile, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ExportThenImport, export_then_import_gives_the_same_records_in_the_same_order) {
    // Each record tests one hazard: commas and quotes for CSV, leading and trailing spaces, XML
    // special characters for TBX, and a tab inside the Chinese for TSV. One Chinese value is raw
    // bytes instead of gbk(). Zebra before apple shows the order is kept, not sorted.
    const Records original{
        {"open", gbk("打开")},         {"save, as \"quoted\"", gbk("另存为, “引号”")},
        {"  spaces  ", gbk(" 空格 ")}, {"a < b > c", gbk("<小于> & 和")},
        {"tab", gbk("制\t表")},        {"zebra", "\x81\x30"},
        {"apple", gbk("苹果")}};
    const std::string file = path(GetParam().file_name);
    ExportSummary exported;
    Failure error;
    ASSERT_TRUE(export_records(original, file, exported, error)) << error.message();
    // All seven records written, none left out.
    EXPECT_EQ(exported.written, static_cast<long>(original.size()));
    EXPECT_EQ(exported.left_out, 0);

    Records imported;
    RecordMerge merge(imported);
    ASSERT_TRUE(import_file(file, merge, error)) << error.message();
    // The Chinese is compared as stored bytes, with no conversion, so each format must carry it
    // back byte for byte.
    ASSERT_EQ(imported.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_EQ(imported[i].english, original[i].english);
        EXPECT_EQ(imported[i].chinese, original[i].chinese);
    }
}

// Only the formats export_records writes; .po and .mo exports are refused in a test below.
INSTANTIATE_TEST_SUITE_P(Formats, ExportThenImport,
                         ::testing::Values(RoundTripCase{"tsv", "out.tsv"},
                                           RoundTripCase{"csv", "out.csv"},
                                           RoundTripCase{"tbx", "out.tbx"}),
                         case_name);

TEST_F(ImportFile, tsv_export_leaves_out_what_would_read_back_as_another_record) {
    ExportSummary exported;
    Failure error;
    // The first three would read back as something else. A tab in the English moves the split, and
    // a newline starts another line. A CR before the LF would be taken as a CRLF ending and lost.
    ASSERT_TRUE(export_records({{"a\tb", "x"}, {"two\nlines", "y"}, {"ok", "z\r"}, {"fine", "w"}},
                               path("out.tsv"), exported, error));
    // Only "fine" survives, and the file holds nothing else.
    EXPECT_EQ(exported.written, 1);
    EXPECT_EQ(exported.left_out, 3);
    EXPECT_EQ(read_text_file(path("out.tsv")), "fine\tw\n");
}

// Written a piece at a time as the records come: records that stop coming part way
// (a server gone) leave the old file whole and nothing beside it.
TEST_F(ImportFile, an_export_whose_records_stop_coming_leaves_the_old_file) {
    // Old content the failed export must leave untouched.
    ASSERT_TRUE(write_file(path("out.tsv"), "old\t旧\n"));
    ExportSummary exported;
    Failure error;
    // The producer sends 200,000 records, then reports a read failure through fail, so export_each
    // must return false with writing already well under way.
    EXPECT_FALSE(export_each(
        [](const DictionaryVisitor& take, Failure& reading) {
            for (int i = 0; i < 200000; ++i)
                take("term " + std::to_string(i), "x");
            return fail(&reading, "团队词典 host/db", "连接中断");
        },
        path("out.tsv"), exported, error));
    // The reading failure's reason must reach the export's error message.
    EXPECT_NE(error.message().find("连接中断"), std::string::npos) << error.message();
    EXPECT_EQ(read_text_file(path("out.tsv")), "old\t旧\n");
    // No temporary or partial file may remain beside out.tsv.
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"out.tsv"});
}

TEST_F(ImportFile, export_refuses_read_only_and_unknown_formats) {
    // po and mo are formats export does not write, and txt has none. Each refusal must start with
    // the path and create no file.
    for (const char* name : {"out.po", "out.mo", "out.txt"}) {
        ExportSummary exported;
        Failure error;
        EXPECT_FALSE(export_records({{"open", "x"}}, path(name), exported, error));
        EXPECT_EQ(error.message().rfind(path(name) + ": ", 0), 0u) << error.message();
        EXPECT_FALSE(file_exists(path(name)));
    }
}

TEST(ExchangeFormats, every_extension_leads_to_one_format) {
    // Puts a dot in the directory name, so the match must come from the file name's extension. An
    // extension claimed by two formats would fail here.
    for (const ExchangeFormat* format : exchange_formats())
        for (const std::string& extension : format->extensions())
            EXPECT_EQ(format_for_path("dir.x/file." + extension), format) << extension;
    // A dot in a directory name does not count: a file with no extension has no format.
    EXPECT_EQ(format_for_path("dir.tsv/file"), nullptr);
}

TEST_F(ImportFile, a_glossary_in_gb18030_or_utf16_is_read_in_its_encoding_and_says_so) {
    const std::string gbk_text = "Open\t\xB4\xF2\xBF\xAA\n"; // 打开 in GBK
    // 18 bytes: BOM 2, "Open" 8, tab 2, two units 4, newline 2. The explicit length keeps the zero
    // bytes.
    const std::string utf16 = std::string("\xFF\xFE"
                                          "O\0p\0e\0n\0\t\0\x53\x62\x00\x5F\n\0",
                                          18);
    // Both GBK files report GB18030, the superset of GBK; summary.encodings names what was found
    // besides UTF-8.
    for (const auto& [name, content, encoding] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"gbk.tsv", gbk_text, "GB18030"},
             {"gbk.csv", "Open,\xB4\xF2\xBF\xAA\n", "GB18030"},
             {"utf16.tsv", utf16, "UTF-16LE"}}) {
        Records records;
        MergeSummary summary;
        Failure error;
        ASSERT_TRUE(import(name, content, records, summary, error)) << error.message();
        ASSERT_EQ(records.size(), 1u) << name;
        EXPECT_EQ(records[0].english, "open");
        EXPECT_EQ(utf8_from_gbk(records[0].chinese), "打开") << name;
        ASSERT_EQ(summary.encodings.size(), 1u) << name;
        EXPECT_EQ(summary.encodings[0].second, encoding);
    }
}

// One stray Latin-1 byte must not turn a whole UTF-8 glossary into mojibake: its
// line is left out and named, the rest read as UTF-8, across block boundaries.
TEST_F(ImportFile, a_utf8_glossary_with_a_few_bad_bytes_skips_those_lines_only) {
    for (const auto& [name, separator, lines] :
         std::vector<std::tuple<std::string, std::string, int>>{
             {"stray.tsv", "\t", 1000}, {"stray.csv", ",", 1000}, {"large.tsv", "\t", 120000}}) {
        std::string content;
        for (int i = 1; i <= lines; ++i)
            content += "term" + std::to_string(i) + separator +
                       (i == 501 ? std::string("caf\xE9") : "中文" + std::to_string(i)) + "\n";
        Records records;
        MergeSummary summary;
        Failure error;
        ASSERT_TRUE(import(name, content, records, summary, error)) << error.message();
        // Only the bad line is lost: lines - 1 records.
        ASSERT_EQ(records.size(), static_cast<size_t>(lines - 1)) << name;
        EXPECT_EQ(utf8_from_gbk(records[499].chinese), "中文500") << name;
        EXPECT_EQ(utf8_from_gbk(records[500].chinese), "中文502") << name;
        EXPECT_EQ(utf8_from_gbk(records.back().chinese), "中文" + std::to_string(lines)) << name;
        // The file is still taken as UTF-8, so no other encoding is reported.
        EXPECT_TRUE(summary.encodings.empty()) << name;
        EXPECT_EQ(summary.skipped[static_cast<size_t>(SkipReason::invalid_bytes)], 1) << name;
        ASSERT_EQ(summary.invalid_lines.size(), 1u) << name;
        // The second member of each pair is the 1-based line number.
        EXPECT_EQ(summary.invalid_lines[0].second, 501) << name;
    }
}

// A lone surrogate in UTF-16 is no character, as a stray byte in UTF-8 is none: its
// line is left out and named, not read as a replacement character.
TEST_F(ImportFile, a_utf16_line_with_a_lone_surrogate_is_left_out_and_named) {
    const std::string utf16 = std::string("\xFF\xFE"
                                          "a\0\t\0\x53\x62\n\0"
                                          "b\0\t\0\x00\xD8\n\0"
                                          "c\0\t\0\x00\x5F\n\0",
                                          26);
    Records records;
    MergeSummary summary;
    Failure error;
    ASSERT_TRUE(import("lone.tsv", utf16, records, summary, error)) << error.message();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].english, "a");
    EXPECT_EQ(records[1].english, "c");
    EXPECT_EQ(summary.skipped[static_cast<size_t>(SkipReason::invalid_bytes)], 1);
    ASSERT_EQ(summary.invalid_lines.size(), 1u);
    EXPECT_EQ(summary.invalid_lines[0].second, 2);
}

// A GBK glossary whose one word happens to be valid UTF-8 is GBK all the same.
TEST_F(ImportFile, a_gbk_glossary_that_is_valid_utf8_is_read_as_gbk) {
    Records records;
    MergeSummary summary;
    Failure error;
    ASSERT_TRUE(import("system.tsv", "system\t\xCF\xB5\xCD\xB3\n", records, summary, error))
        << error.message();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(utf8_from_gbk(records[0].chinese), "系统");
}

// Glossaries are read a block at a time: characters that a block boundary cuts in
// two, in every encoding, and quoted fields that span blocks still read whole.
TEST_F(ImportFile, a_large_glossary_reads_whole_across_blocks_in_every_encoding) {
    // Past a power of two, so a list that doubled as it grew would show.
    constexpr int count = 70000;
    // tsv and csv hold the same 70,000 records as two texts; the UTF-16 and GB18030 files are made
    // from tsv.
    std::string tsv;
    std::string csv;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // 𠀀 lies outside the Basic Multilingual Plane: four bytes in UTF-8 and a surrogate pair in
        // UTF-16, so a block boundary can fall inside it. CRLF endings add a split between CR and
        // LF.
        tsv += "term" + n + "\t中文𠀀" + n + "\r\n";
        // Each CSV Chinese field is quoted and holds a comma and a doubled quote, so for i = 5 it
        // reads back as 中文, a comma, a quote, then 5.
        csv += "term" + n + ",\"中文,\"\"" + n + "\"\r\n";
    }
    const std::u16string units = utf16_from_utf8(tsv);
    std::string utf16le = "\xFF\xFE";
    // Low byte then high byte of each unit, after the FF FE mark.
    for (const char16_t unit : units) {
        utf16le += static_cast<char>(unit & 0xFF);
        utf16le += static_cast<char>(unit >> 8);
    }
    // The three TSV files share one expected prefix, so every encoding ends up stored the same
    // way. The CSV prefix keeps the comma and one quote.
    const std::vector<std::tuple<std::string, std::string, std::string>> files = {
        {"utf8.tsv", tsv, "\xD6\xD0\xCE\xC4\x95\x32\x82\x36"},
        {"gb18030.tsv", gbk_from_utf8(tsv), "\xD6\xD0\xCE\xC4\x95\x32\x82\x36"},
        {"utf16.tsv", utf16le, "\xD6\xD0\xCE\xC4\x95\x32\x82\x36"},
        {"quoted.csv", csv, "\xD6\xD0\xCE\xC4,\""}};
    for (const auto& [name, content, chinese_start] : files) {
        Records records;
        MergeSummary summary;
        Failure error;
        ASSERT_TRUE(import(name, content, records, summary, error)) << error.message();
        ASSERT_EQ(records.size(), static_cast<size_t>(count)) << name;
        // Room made once, from the first block, for about as many as came.
        EXPECT_LE(records.capacity(), static_cast<size_t>(count + count / 5)) << name;
        // The first, a middle and the last record.
        for (const int i : {0, 12345, count - 1}) {
            EXPECT_EQ(records[i].english, "term" + std::to_string(i)) << name;
            EXPECT_EQ(records[i].chinese, chinese_start + std::to_string(i)) << name;
        }
    }
}

// One endless field or line holds no more than a record may: it is skipped as too
// long and the records around it still come in.
TEST_F(ImportFile, an_endless_field_is_skipped_and_the_rest_read) {
    // 5 << 20 is 5,242,880 bytes, one field in long.tsv and long.csv.
    const std::string endless(5 << 20, 'x');
    for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
             {"long.tsv", "a\t甲\n" + endless + "\t乙\nb\t丙\n"},
             {"long.csv", "a,甲\n\"" + endless + "\",乙\nb,丙\n"},
             {"wide.csv", "a,甲\nc,丁" + std::string(1 << 20, ',') + "\nb,丙\n"}}) {
        Records records;
        MergeSummary summary;
        Failure error;
        ASSERT_TRUE(import(name, content, records, summary, error)) << error.message();
        // At least a and b. Whether row c of wide.csv comes in is not fixed, so only the two ends
        // are checked.
        ASSERT_GE(records.size(), 2u) << name;
        EXPECT_EQ(records.front().english, "a") << name;
        EXPECT_EQ(records.back().english, "b") << name;
        // The wide row need not count as too_long; only the endless single field must.
        if (name != "wide.csv") {
            EXPECT_EQ(summary.skipped[static_cast<size_t>(SkipReason::too_long)], 1) << name;
        }
    }
}

// gettext's reader holds a whole catalogue in memory, so one far larger than any
// translation is refused before it is read.
TEST_F(ImportFile, a_po_file_larger_than_any_catalogue_is_refused_unread) {
    const std::string file = path("huge.po");
    ASSERT_TRUE(write_file(file, "msgid \"Open\"\nmsgstr \"打开\"\n"));
    // 65 << 20 is 68,157,440 bytes, one MB past the 64 MB the reason names. truncate pads with
    // zero bytes, so nothing large is written.
    ASSERT_EQ(::truncate(file.c_str(), off_t{65} << 20), 0);
    Records records;
    RecordMerge merge(records);
    Failure error;
    EXPECT_FALSE(import_file(file, merge, error));
    // The error keeps the path apart from the reason.
    EXPECT_EQ(error.path, file);
    EXPECT_NE(error.reason.find("64 MB"), std::string::npos) << error.message();
}
