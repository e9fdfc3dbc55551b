/*
 * Tests the GBK/GB18030 codec in both directions. Every Unicode scalar value must encode to bytes
 * that decode back, both through decode_gbk/encode_gbk and through the editor form. Arbitrary byte
 * strings must decode and encode back unchanged; random_bytes supplies them from a fixed seed. The
 * editor form maps line ends and control bytes to visible characters and groups lines into
 * paragraphs. utf16_of and hex_list build inputs and failure messages.
 */
#include "gbk_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace {

// Byte strings built from the pieces a language file can hold, good and bad.
std::string random_bytes(std::mt19937& rng) {
    // Valid sequences are mixed with truncated and lone lead bytes. Concatenating them puts a cut
    // sequence next to the next piece, which tests how decoding recovers.
    static const std::vector<std::string> pieces = {
        "a=1",
        "IDS_OPEN=&Open File...",
        "\r\n",
        "\r",
        "\n",
        std::string(1, '\0'),
        " ",
        "\xB4\xF2\xBF\xAA", // 打开
        "\xEA\x50",         // 關, second byte in the letter range
        "\x81\x30\x81\x30", // U+0080, four bytes
        "\x94\x39\xFC\x36", // U+1F600, outside the BMP
        "\x81\x36\xA6\x36", // U+2029, which a text document would swallow
        "\x81\x36\xA6\x35", // U+2028, which the editor form uses between lines
        "\x81\x37\x84\x33", // U+240D, the picture of CR
        "\x80",
        "\xFF",
        "\x81",
        "\xFE",
        "\x81\x7F",
        "\x81\x30",
        "\x81\x30\x81",
        "\xA1",
        "\xA2\xE3",         // euro sign
        "\xD3\xA2\xCE\xC4", // 英文
    };
    // Up to 24 items per string; zero gives an empty string. About one item in five is a random
    // byte rather than a piece.
    std::uniform_int_distribution<size_t> count(0, 24);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::string bytes;
    for (size_t n = count(rng); n > 0; --n) {
        if (rng() % 5 == 0)
            bytes += static_cast<char>(any_byte(rng));
        else
            bytes += pieces[pick(rng)];
    }
    return bytes;
}

// Example: 0x1F600 minus 0x10000 is 0xF600. 0xF600 >> 10 = 0x3D gives high 0xD83D, and 0xF600 &
// 0x3FF = 0x200 gives low 0xDE00.
std::u16string utf16_of(char32_t c) {
    if (c <= 0xFFFF)
        return std::u16string(1, static_cast<char16_t>(c));
    c -= 0x10000;
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

std::string hex_list(const std::vector<char32_t>& characters) {
    std::ostringstream list;
    // Capped at 20 entries to keep the message short; the full count is printed beside it.
    for (size_t i = 0; i < characters.size() && i < 20; ++i)
        list << " U+" << std::hex << std::uppercase << static_cast<uint32_t>(characters[i]);
    return list.str();
}

// Characters the editor form uses for line breaks and the pictures of bytes.
bool is_editor_reserved(char32_t c) {
    // Characters the editor form uses as pictures or breaks would return as the bytes they stand
    // for, so the editor round trip skips them.
    return c == 0 || c == '\r' || c == '\n' || c == 0x2028 || c == 0x2029 || c == 0x2400 ||
           c == 0x240A || c == 0x240D || c == 0xFDD0 || c == 0xFDD1;
}

} // namespace

// Whatever character the user types saves to bytes that reopen as that character.
TEST(GbkCodec, every_character_comes_back_from_its_bytes) {
    std::vector<char32_t> plain_failures;
    std::vector<char32_t> editor_failures;
    // Surrogates have no scalar value and are skipped. Failures are collected rather than
    // asserted, so one run lists all of them.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::u16string text = utf16_of(c);
        if (decode_gbk(encode_gbk(text)) != text)
            plain_failures.push_back(c);
        if (!is_editor_reserved(c) && editor_text_from_bytes(bytes_from_editor_text(text)) != text)
            editor_failures.push_back(c);
    }
    EXPECT_TRUE(plain_failures.empty())
        << plain_failures.size() << " characters:" << hex_list(plain_failures);
    EXPECT_TRUE(editor_failures.empty())
        << editor_failures.size() << " characters:" << hex_list(editor_failures);
}

TEST(GbkCodec, extension_b_and_private_use_characters_keep_their_codes) {
    for (const char32_t c :
         {0x20087, 0x20089, 0x200CC, 0x215D7, 0x2298F, 0x241FE, 0xE78D, 0xE796, 0xE816, 0xFE10}) {
        const std::string bytes = encode_gbk(utf16_of(c));
        EXPECT_EQ(bytes.find('?'), std::string::npos) << std::hex << static_cast<uint32_t>(c);
        EXPECT_EQ(decode_gbk(bytes), utf16_of(c)) << std::hex << static_cast<uint32_t>(c);
    }
}

// The bytes mean to every other reader what they mean here: a private-use character
// never takes the code the standard gives a character above the BMP.
TEST(GbkCodec, private_use_characters_take_the_codes_the_standard_gives_them) {
    for (const auto& [c, bytes] :
         std::vector<std::pair<char32_t, std::string>>{{0xE816, "\xFE\x51"},
                                                       {0xE855, "\xFE\x91"},
                                                       {0x20087, "\x95\x32\x90\x31"},
                                                       {0xE832, "\x82\x35\x91\x31"},
                                                       {0xE81E, "\x82\x35\x90\x37"},
                                                       {0xE78D, "\x84\x31\x82\x36"},
                                                       {0xE796, "\x84\x31\x83\x35"}})
        EXPECT_EQ(encode_gbk(utf16_of(c)), bytes) << std::hex << static_cast<uint32_t>(c);
    // No character in the whole BMP private-use range may take a four-byte code whose first byte
    // is 0x90 or above. That range holds the codes for characters above the BMP, as the "\x95" and
    // "\x94" leads of U+20087 and U+1F600 show.
    for (char32_t c = 0xE000; c <= 0xF8FF; ++c) {
        const std::string bytes = encode_gbk(utf16_of(c));
        ASSERT_FALSE(bytes.size() == 4 && static_cast<unsigned char>(bytes[0]) >= 0x90)
            << std::hex << static_cast<uint32_t>(c);
    }
}

TEST(GbkCodec, any_byte_string_survives_decode_and_encode) {
    // The fixed seed makes a failing round reproducible.
    std::mt19937 rng(20261211);
    for (int round = 0; round < 20000; ++round) {
        const std::string bytes = random_bytes(rng);
        ASSERT_EQ(encode_gbk(decode_gbk(bytes)), bytes) << "round " << round;
        ASSERT_EQ(bytes_from_editor_text(editor_text_from_bytes(bytes)), bytes)
            << "round " << round;
    }
}

TEST(GbkCodec, every_two_byte_sequence_survives) {
    // All 128 × 256 pairs with a high first byte, valid or not, through the editor form.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const std::string bytes = {static_cast<char>(lead), static_cast<char>(trail)};
            ASSERT_EQ(bytes_from_editor_text(editor_text_from_bytes(bytes)), bytes)
                << std::hex << lead << " " << trail;
        }
    }
}

TEST(GbkCodec, valid_text_decodes_to_its_characters) {
    EXPECT_EQ(decode_gbk("\xB4\xF2\xBF\xAA=Open"), u"打开=Open");
    EXPECT_EQ(decode_gbk("\x94\x39\xFC\x36"), u"\U0001F600");
    EXPECT_EQ(encode_gbk(u"打开\U0001F600\u20AC"), "\xB4\xF2\xBF\xAA\x94\x39\xFC\x36\xA2\xE3");
}

TEST(GbkCodec, characters_gbk_lacks_are_written_as_gb18030) {
    EXPECT_EQ(encode_gbk(u"\u00C8"), "\x81\x30\x87\x36"); // È
    EXPECT_EQ(decode_gbk("\x81\x30\x87\x36"), u"\u00C8");
}

// Byte b that cannot be decoded becomes U+F700 + b: 0x80 gives U+F780, and a lone 0xB4 gives
// U+F7B4. Encoding U+F7FF gives back 0xFF.
TEST(GbkCodec, undecodable_bytes_become_stand_ins) {
    EXPECT_EQ(decode_gbk("a\x80"
                         "b"),
              std::u16string(u"a") + char16_t(0xF780) + u"b");
    EXPECT_EQ(decode_gbk("\xB4"), std::u16string(1, char16_t(0xF7B4)));
    EXPECT_EQ(encode_gbk(std::u16string(1, char16_t(0xF7FF))), "\xFF");
}

// CR LF becomes U+2028. A lone CR, LF and NUL become U+240D, U+240A and U+2400. Going back, LF,
// U+2029 and U+2028 each become CR LF.
TEST(GbkCodec, editor_form_breaks_lines_on_cr_lf_only) {
    EXPECT_EQ(editor_text_from_bytes("a\r\nb"), u"a\u2028b");
    EXPECT_EQ(editor_text_from_bytes(std::string("a\rb\nc\0", 6)), u"a\u240Db\u240Ac\u2400");
    EXPECT_EQ(bytes_from_editor_text(u"a\nb\u2029c\u2028d"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(editor_text_from_bytes("\r\n"), u"\u2028");
}

// ASCII goes across many bytes at a time: what ends a run is found at any place in
// it, in both directions.
TEST(GbkCodec, what_ends_a_run_of_ascii_is_found_wherever_it_stands) {
    const std::pair<std::string, std::u16string> stops[] = {{"\r\n", u"\u2028"},
                                                            {"\r", u"\u240D"},
                                                            {"\n", u"\u240A"},
                                                            {std::string(1, '\0'), u"\u2400"},
                                                            {"\xB4\xF2", u"打"}};
    for (const auto& [bytes_of_stop, text_of_stop] : stops) {
        // The stop is placed at each of 41 offsets in 40 ASCII bytes, so it falls at every
        // position of a run.
        for (size_t before = 0; before <= 40; ++before) {
            const std::string bytes =
                std::string(before, 'a') + bytes_of_stop + std::string(40 - before, 'b');
            const std::u16string text =
                std::u16string(before, u'a') + text_of_stop + std::u16string(40 - before, u'b');
            EXPECT_EQ(editor_text_from_bytes(bytes), text) << before;
            EXPECT_EQ(bytes_from_editor_text(text), bytes) << before;
        }
    }
}

TEST(GbkCodec, editor_form_groups_lines_into_paragraphs) {
    std::string bytes;
    for (size_t i = 0; i < 2 * editor_lines_per_block + 1; ++i)
        bytes += "x\r\n";
    const std::u16string text = editor_text_from_bytes(bytes);
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 2);
    EXPECT_EQ(text[2 * editor_lines_per_block - 1], u'\n');
    EXPECT_EQ(bytes_from_editor_text(text), bytes);
}

TEST(GbkCodec, utf8_round_trips_program_bytes) {
    EXPECT_EQ(utf8_from_gbk("\xD3\xA2\xCE\xC4"), "英文");
    EXPECT_EQ(gbk_from_utf8("中文"), "\xD6\xD0\xCE\xC4");
    const std::string odd("x\x80\xFE\x81\x30", 5);
    EXPECT_EQ(gbk_from_utf8(utf8_from_gbk(odd)), odd);
    // A lone UTF-8 lead byte decodes to U+FFFD.
    EXPECT_EQ(utf16_from_utf8("\xC3"), u"\uFFFD");
}
