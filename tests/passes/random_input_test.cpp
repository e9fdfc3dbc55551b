// Seeded random input through the codec, every pass, term extraction and the
// dictionary lookup: nothing crashes, the byte round trip is exact, and the lookup
// index answers as a scan for the first matching record would. The seed is fixed,
// so a failure names a round that fails again.
#include "accelerator.h"
#include "dictionary_lookup.h"
#include "gbk_codec.h"
#include "line_layout.h"
#include "line_pass.h"
#include "registered_passes.h"
#include "term_extraction.h"
#include "text_operations.h"
#include "translation_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

constexpr int rounds = 3000;

// Bytes a language file holds, good and bad, and plain random ones.
std::string random_bytes(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "=",
        "&",
        "(",
        ")",
        "...",
        " ",
        "\r\n",
        "\r",
        "\n",
        std::string(1, '\0'),
        "Open",
        "open",
        "FILE",
        "a=&File",
        "\xB4\xF2\xBF\xAA",
        "\x81\x30\x81\x30",
        "\xFE\x51",
        "\x80",
        "\xFF",
        "\x81",
    };
    std::string bytes;
    for (size_t n = random() % 40; n > 0; --n) {
        if (random() % 4 == 0)
            bytes += static_cast<char>(random() % 256);
        else
            bytes += pieces[random() % pieces.size()];
    }
    return bytes;
}

// A term as the extraction might cut it: short, often a word of the dictionary.
std::string random_term(std::mt19937& random) {
    static const std::vector<std::string> words = {"open", "Open",    "OPEN",  "file",    "File",
                                                   "",     "save as", "&Edit", "\xB4\xF2"};
    return random() % 3 == 0 ? random_bytes(random).substr(0, 6) : words[random() % words.size()];
}

struct Record {
    std::string english;
    std::string chinese;
};

// What the lookup promises, by a scan of the records in table order.
std::string first_match(const std::vector<Record>& records, const std::string& term) {
    const std::string key = to_lower(term);
    for (const Record& record : records)
        if (record.english == key)
            return record.chinese.empty() ? term : record.chinese;
    return term;
}

} // namespace

TEST(RandomInput, codec_round_trip_is_exact) {
    std::mt19937 random(101);
    for (int round = 0; round < rounds; ++round) {
        const std::string bytes = random_bytes(random);
        ASSERT_EQ(encode_gbk(decode_gbk(bytes)), bytes) << "round " << round;
        ASSERT_EQ(bytes_from_editor_text(editor_text_from_bytes(bytes)), bytes)
            << "round " << round;
        ASSERT_EQ(gbk_from_utf8(utf8_from_gbk(bytes)), bytes) << "round " << round;
    }
}

TEST(RandomInput, every_pass_and_term_extraction_take_any_bytes) {
    std::mt19937 random(202);
    DictionaryIndex dictionary;
    dictionary.add("open", "\xB4\xF2\xBF\xAA");
    dictionary.add("file", "");
    NoProgress progress;
    for (int round = 0; round < rounds; ++round) {
        const std::string content = random_bytes(random);
        const std::string three = three_line_pass(content, progress);
        EXPECT_EQ(three.empty(), content.empty()) << "round " << round;
        accelerator_pass(content, progress);
        auto_translate(three, dictionary, progress);
        single_line_pass(three, progress);
        for (const PassInfo& info : line_passes())
            for (const std::string* text : {&content, &three}) {
                const auto pass = make_registered_pass(info);
                run_line_pass(*text, *pass, progress);
            }
        const std::string_view term = extract_term(content);
        EXPECT_LE(term.size(), content.size()) << "round " << round;
    }
}

TEST(RandomInput, lookup_agrees_with_a_scan_for_the_first_match) {
    std::mt19937 random(303);
    for (int round = 0; round < rounds / 10; ++round) {
        std::vector<Record> records;
        DictionaryIndex index;
        for (size_t n = random() % 30; n > 0; --n) {
            const std::string term = random_term(random);
            const std::string english = random() % 5 == 0 ? term : to_lower(term);
            const std::string chinese = random() % 4 == 0 ? "" : random_bytes(random);
            records.push_back({english, chinese});
            index.add(english, chinese);
        }
        for (int ask = 0; ask < 20; ++ask) {
            const std::string term = random_term(random);
            ASSERT_EQ(lookup_translation(term, index), first_match(records, term))
                << "round " << round << ", term " << term;
        }
    }
}

// The pass writes the common line (one "&" before its last letter) in place, by a
// path of its own; every line must come out as the general rule writes it.
TEST(RandomInput, accel_in_place_writer_agrees_with_the_general_rule) {
    std::mt19937 random(303);
    NoProgress progress;
    for (int round = 0; round < 20000; ++round) {
        std::string line = random_bytes(random);
        line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        // An empty content has no line at all.
        if (line.empty())
            continue;
        ASSERT_EQ(accelerator_pass(line, progress), rewrite_accelerator(line) + "\r\n")
            << "round " << round;
    }
}
