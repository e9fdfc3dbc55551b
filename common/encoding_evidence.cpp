/*
 * Weighs GBK against UTF-8 for a file's bytes. EncodingEvidence is fed blocks in file order, scans
 * each block's complete part under both readings while counting characters and odd ones, and
 * finish turns the counts into a guess. guess_file_encoding tries a byte-order mark first, then
 * UTF-16's zero bytes, and only then the evidence; decide_file_encoding lets a user's choice skip
 * all of it. A strong decision can be lent to a file read beside it through neighbour_encoding,
 * and weak_evidence_note explains a weak one to the user.
 */
#include "encoding_evidence.h"

#include "byte_classes.h"
#include "unicode_codec.h"

#include <algorithm>

namespace {

// Anything above this is cut into even without a safe place: a line so long holds
// evidence enough either side of the cut.
constexpr size_t longest_carry = 1 << 16;

enum class Script { latin, greek, cyrillic, east_asian, symbol, latin1_symbol, combining, odd };

bool in(char32_t c, char32_t low, char32_t high) {
    return c >= low && c <= high;
}

// The Latin-1 symbols are tested before Latin so that U+00D7 and U+00F7, inside the Latin range,
// count as symbols; anything unlisted, such as IPA or Hebrew, is odd.
Script script_of(char32_t c) {
    if (in(c, 0xA0, 0xBF) || c == 0xD7 || c == 0xF7)
        return Script::latin1_symbol;
    if (in(c, 0xC0, 0x24F) || in(c, 0x1E00, 0x1EFF))
        return Script::latin;
    if (in(c, 0x300, 0x36F))
        return Script::combining;
    if (in(c, 0x386, 0x3CE))
        return Script::greek;
    if (in(c, 0x400, 0x45F))
        return Script::cyrillic;
    if (in(c, 0x2000, 0x2BFF) || in(c, 0x1F000, 0x1FAFF) || c == 0xFEFF || c == 0xFFFD)
        return Script::symbol;
    if (in(c, 0x2E80, 0x9FFF) || in(c, 0xAC00, 0xD7A3) || in(c, 0xF900, 0xFAFF) ||
        in(c, 0xFE30, 0xFE4F) || in(c, 0xFF00, 0xFFEF) || in(c, 0x20000, 0x3FFFF))
        return Script::east_asian;
    return Script::odd;
}

bool is_letter_script(Script script) {
    return script == Script::latin || script == Script::greek || script == Script::cyrillic ||
           script == Script::east_asian;
}

// Whether a character of `script` is odd right after `before` (a non-ASCII
// character's script), or after an ASCII byte when `after_ascii` is set.
bool odd_after(Script script, Script before, bool after_ascii, bool after_ascii_letter) {
    // Examples: é directly followed by д is odd (two letter scripts meeting); ¼ after a space is
    // fine but after é is odd; a combining acute after ASCII e is fine but after a space, a digit
    // or a Chinese character is odd.
    switch (script) {
    case Script::odd:
        return true;
    case Script::symbol:
        return false;
    case Script::combining:
        return after_ascii ? !after_ascii_letter
                           : !(before == Script::latin || before == Script::greek ||
                               before == Script::cyrillic);
    case Script::latin1_symbol:
        return !after_ascii && is_letter_script(before);
    default:
        return !after_ascii && is_letter_script(before) && before != script;
    }
}

unsigned char byte_at(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]);
}

// GB2312's punctuation rows and its character rows, where a GBK file's text lies.
bool is_gb2312_pair(unsigned char lead, unsigned char trail) {
    if (trail < 0xA1 || trail > 0xFE)
        return false;
    return (lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7);
}

// The place after the last byte below 0x30: no GBK or UTF-8 character goes on across it.
size_t safe_end(std::string_view bytes) {
    for (size_t at = bytes.size(); at-- > 0;)
        if (byte_at(bytes, at) < 0x30)
            return at + 1;
    return 0;
}

// One odd in twenty is allowed: 40 characters with 2 odd are clean (2*20 = 40), with 3 they are
// not (60 > 40); no characters at all is never clean.
bool clean(size_t odd, size_t characters) {
    return characters > 0 && odd * 20 <= characters;
}

} // namespace

void EncodingEvidence::feed(std::string_view bytes) {
    // A wholly ASCII block with nothing carried says nothing about either reading and is skipped
    // without being copied.
    if (carry_.empty() && first_non_ascii(bytes) == bytes.size())
        return;
    carry_.append(bytes);
    // Normally only up to the last byte below 0x30 is scanned, so no character is split; past
    // longest_carry bytes the whole carry is scanned, cut or not, so the carry stays bounded.
    const size_t end = carry_.size() > longest_carry ? carry_.size() : safe_end(carry_);
    scan(std::string_view(carry_).substr(0, end));
    carry_.erase(0, end);
}

void EncodingEvidence::scan(std::string_view bytes) {
    if (first_non_ascii(bytes) == bytes.size())
        return;
    scan_utf8(bytes);
    scan_gbk(bytes);
}

void EncodingEvidence::scan_utf8(std::string_view bytes) {
    Script before = Script::symbol;
    // before starts as symbol, which odd_after never takes for a letter, so the first character
    // has nothing to clash with.
    for (size_t at = first_non_ascii(bytes); at < bytes.size();) {
        // Judged on the byte just before the character, so ASCII between two non-ASCII characters
        // cuts their link: in "é д" the д is not odd.
        const bool after_ascii = at == 0 || byte_at(bytes, at - 1) < 0x80;
        const bool after_letter = at > 0 && is_ascii_letter(bytes[at - 1]);
        char32_t code_point = 0;
        const size_t length = utf8_sequence(bytes, at, code_point);
        // A byte that starts no sequence is a stray, consumed alone; before becomes odd, which is
        // no letter script, so a following letter is not judged against it but a combining mark
        // right after it is odd.
        if (length == 0) {
            ++stray_;
            ++at;
            before = Script::odd;
        } else {
            const Script script = script_of(code_point);
            ++utf8_characters_;
            utf8_odd_ += odd_after(script, before, after_ascii, after_letter);
            before = script;
            at += length;
        }
        while (at < bytes.size() && byte_at(bytes, at) < 0x80)
            ++at;
    }
}

void EncodingEvidence::scan_gbk(std::string_view bytes) {
    size_t run = 0; // Chinese characters in a row
    bool run_touches_letter = false;
    // Closes a run of Chinese characters: a run of exactly one with an ASCII letter directly
    // before or after it counts as odd, as in caf茅, while two or more in a row never do.
    const auto end_run = [&](bool next_is_letter) {
        if (run == 1 && (run_touches_letter || next_is_letter))
            ++gbk_odd_;
        run = 0;
        run_touches_letter = false;
    };
    for (size_t at = 0; at < bytes.size();) {
        const unsigned char lead = byte_at(bytes, at);
        if (lead < 0x80) {
            if (run > 0)
                end_run(is_ascii_letter(bytes[at]));
            ++at;
            continue;
        }
        // Every non-ASCII lead counts as one character whether or not it forms a pair, so a lone
        // byte also raises the total the odd ones are weighed against.
        ++gbk_characters_;
        const bool pair =
            is_gbk_lead(lead) && at + 1 < bytes.size() && is_gbk_trail(byte_at(bytes, at + 1));
        // Only the character rows (lead 0xB0 and up) build a run; GB2312 punctuation is not odd
        // but ends a run like any other non-ASCII character.
        const bool chinese = pair && lead >= 0xB0 && is_gb2312_pair(lead, byte_at(bytes, at + 1));
        if (!pair || !is_gb2312_pair(lead, byte_at(bytes, at + 1)))
            ++gbk_odd_;
        if (chinese) {
            if (run == 0)
                run_touches_letter = at > 0 && is_ascii_letter(bytes[at - 1]);
            ++run;
        } else if (run > 0) {
            end_run(false);
        }
        // Without a valid pair only the lead is consumed, so the next byte is tried as a lead.
        at += pair ? 2 : 1;
    }
    if (run > 0)
        end_run(false);
}

bool EncodingEvidence::settled() const {
    // Example: 64 strays against 50 UTF-8 characters are settled; 64 strays against 100 characters
    // are not.
    return stray_ >= 64 && stray_ >= utf8_characters_;
}

EncodingGuess EncodingEvidence::finish(std::optional<FileEncoding> neighbour) {
    scan(carry_);
    carry_.clear();
    EncodingGuess guess;
    // No non-ASCII byte was seen, so the default guess, GBK with plain evidence, stands.
    if (utf8_characters_ + stray_ == 0)
        return guess;
    const bool utf8_clean = clean(utf8_odd_, utf8_characters_) && clean(stray_, utf8_characters_);
    const bool gbk_clean = clean(gbk_odd_, gbk_characters_);
    if (utf8_clean && !gbk_clean) {
        guess.encoding = FileEncoding::utf8;
        guess.evidence = Evidence::strong;
        guess.stray_bytes = stray_;
        return guess;
    }
    // The GBK reading makes no sense and the UTF-8 one does but for a few bytes.
    const bool utf8_but_for_a_few =
        !gbk_clean && clean(utf8_odd_, utf8_characters_) && stray_ * 4 <= utf8_characters_;
    // Strays up to a quarter of the UTF-8 characters still give UTF-8 when GBK fails: 100
    // characters with 10 strays are not clean (200 > 100), yet 40 <= 100 passes.
    if (!utf8_clean && utf8_but_for_a_few && stray_ > 0) {
        guess.encoding = FileEncoding::utf8;
        guess.evidence = Evidence::strong;
        guess.stray_bytes = stray_;
        return guess;
    }
    // UTF-8 failed here: GBK, the guess's default encoding, wins strongly when it reads cleanly or
    // any byte is no UTF-8.
    if (!utf8_clean && (gbk_clean || stray_ > 0)) {
        guess.evidence = Evidence::strong;
        return guess;
    }
    // Both clean, or valid UTF-8 that neither reading makes sense of.
    guess.evidence = Evidence::weak;
    // Reached with both readings clean, which picks GBK, or neither clean and no stray, which
    // picks UTF-8; a GBK or UTF-8 neighbour then overrides, UTF-8 with a mark being lent as plain
    // UTF-8.
    guess.encoding = utf8_clean ? FileEncoding::gbk : FileEncoding::utf8;
    if (neighbour && (*neighbour == FileEncoding::gbk || *neighbour == FileEncoding::utf8 ||
                      *neighbour == FileEncoding::utf8_bom)) {
        guess.encoding = *neighbour == FileEncoding::gbk ? FileEncoding::gbk : FileEncoding::utf8;
        guess.from_neighbour = true;
    }
    return guess;
}

std::optional<FileEncoding> utf16_by_its_zeros(std::string_view start) {
    // At most the first 1024 bytes, rounded down to an even count so every unit has both its
    // bytes.
    start = start.substr(0, std::min<size_t>(start.size(), 1024) & ~size_t{1});
    // Fewer than eight units are no pattern: a stray NUL or two in a short file.
    if (start.size() < 16)
        return std::nullopt;
    size_t even_zeros = 0;
    size_t odd_zeros = 0;
    for (size_t at = 0; at < start.size(); at += 2) {
        even_zeros += start[at] == '\0';
        odd_zeros += start[at + 1] == '\0';
    }
    // Example: 512 units with 300 zero odd bytes and 10 zero even bytes read as little-endian (600
    // >= 512, 40 <= 300); the mirrored test gives big-endian.
    const size_t units = start.size() / 2;
    // Half the units or more: even Chinese UTF-16 has ASCII keys on every line. The
    // other byte is zero only in a few characters such as 一 (U+4E00).
    if (odd_zeros * 2 >= units && even_zeros * 4 <= odd_zeros)
        return FileEncoding::utf16le;
    if (even_zeros * 2 >= units && odd_zeros * 4 <= even_zeros)
        return FileEncoding::utf16be;
    return std::nullopt;
}

EncodingGuess guess_file_encoding(std::string_view bytes, std::optional<FileEncoding> neighbour) {
    EncodingGuess guess;
    switch (byte_order_mark(bytes)) {
    case ByteOrderMark::utf8:
        guess.encoding = FileEncoding::utf8_bom;
        guess.evidence = Evidence::mark;
        return guess;
    case ByteOrderMark::utf16le:
        guess.encoding = FileEncoding::utf16le;
        guess.evidence = Evidence::mark;
        return guess;
    case ByteOrderMark::utf16be:
        guess.encoding = FileEncoding::utf16be;
        guess.evidence = Evidence::mark;
        return guess;
    case ByteOrderMark::none:
        break;
    }
    // Bytes that pass this test are never weighed as GBK or UTF-8.
    if (const std::optional<FileEncoding> utf16 = utf16_by_its_zeros(bytes)) {
        guess.encoding = *utf16;
        guess.evidence = Evidence::strong;
        return guess;
    }
    EncodingEvidence evidence;
    // The whole file in one feed: feed scans up to its last byte below 0x30 and finish scans the
    // remaining tail.
    evidence.feed(bytes);
    return evidence.finish(neighbour);
}

EncodingGuess decide_file_encoding(std::string_view bytes, const EncodingChoice& choice) {
    if (!choice.asked)
        return guess_file_encoding(bytes, choice.neighbour);
    EncodingGuess guess;
    guess.encoding = *choice.asked;
    guess.evidence = Evidence::asked;
    return guess;
}

std::optional<FileEncoding> neighbour_encoding(const EncodingGuess& guess) {
    // Only mark, strong and asked decisions are lent.
    if (guess.evidence == Evidence::plain || guess.evidence == Evidence::weak)
        return std::nullopt;
    return guess.encoding;
}

std::string weak_evidence_note(const EncodingGuess& guess) {
    if (guess.evidence != Evidence::weak)
        return {};
    const std::string chosen(encoding_label(guess.encoding));
    // The other reading named is UTF-8 when GBK was chosen, GBK otherwise; a clause is added when
    // the choice came from the neighbour.
    const std::string other = guess.encoding == FileEncoding::gbk ? "UTF-8" : "GBK";
    std::string note = "按 " + chosen + " 读取：这些字节按 GBK 和按 UTF-8 读都说得通，证据不足";
    if (guess.from_neighbour)
        note += "，取同时读取的另一个文件的编码";
    return note + "；若其实是 " + other + "，请指定编码";
}
