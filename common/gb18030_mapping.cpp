#include "gb18030_mapping.h"

#include <algorithm>
#include <iconv.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t two_byte_total = 126 * 191;
// Four-byte codes 81 30 81 30 to 84 31 A4 39 cover the rest of the BMP.
constexpr uint32_t bmp_four_byte_total = 39420;
// 90 30 81 30 is U+10000, and the codes count on from there.
constexpr uint32_t supplementary_first_index = 189000;

size_t two_byte_index(unsigned lead, unsigned trail) {
    return (lead - 0x81) * 191 + (trail - 0x40);
}

uint32_t four_byte_index(const unsigned char b[4]) {
    return (((b[0] - 0x81u) * 10 + (b[1] - 0x30u)) * 126 + (b[2] - 0x81u)) * 10 + (b[3] - 0x30u);
}

void append_four_byte(std::string& out, uint32_t index) {
    const char b4 = static_cast<char>(0x30 + index % 10);
    index /= 10;
    const char b3 = static_cast<char>(0x81 + index % 126);
    index /= 126;
    const char b2 = static_cast<char>(0x30 + index % 10);
    index /= 10;
    out += static_cast<char>(0x81 + index);
    out += b2;
    out += b3;
    out += b4;
}

bool is_character(char32_t c) {
    return c >= 0x80 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// The character that the system's converter reads from one code, or 0.
class Decoder {
public:
    Decoder() : handle_(iconv_open("UTF-32LE", "GB18030")) {}
    ~Decoder() {
        if (handle_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    char32_t operator()(const char* bytes, size_t size) {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            return 0;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        unsigned char out[8];
        char* in_ptr = const_cast<char*>(bytes);
        char* out_ptr = reinterpret_cast<char*>(out);
        size_t in_left = size;
        size_t out_left = sizeof out;
        if (iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) ||
            in_left != 0 || out_left != sizeof out - 4)
            return 0;
        return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                                     (static_cast<uint32_t>(out[3]) << 24));
    }

    // The character of each `size`-byte code of `codes`, 0 for one it does not read:
    // one call for them all, since a call per code costs more than the reading.
    std::vector<char32_t> each(const std::string& codes, size_t size) {
        const size_t count = codes.size() / size;
        std::vector<char32_t> characters(count, 0);
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            return characters;
        std::string out(4 * count, '\0');
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        size_t code = 0;
        while (code < count) {
            char* in_ptr = const_cast<char*>(codes.data()) + code * size;
            size_t in_left = (count - code) * size;
            char* out_ptr = out.data() + 4 * code;
            size_t out_left = out.size() - 4 * code;
            const bool stopped =
                iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1);
            const size_t read = (count - code) * size - in_left;
            const size_t written = out.size() - 4 * code - out_left;
            // A code read as other than one character puts the rest out of step.
            if (read % size != 0 || written != read / size * 4)
                return one_by_one(codes, size);
            for (const size_t end = code + read / size; code < end; ++code)
                characters[code] = character_at(out, 4 * code);
            if (stopped) {
                iconv(handle_, nullptr, nullptr, nullptr, nullptr);
                ++code; // one the converter does not read
            }
        }
        return characters;
    }

private:
    static char32_t character_at(const std::string& utf32, size_t at) {
        const auto byte = [&](size_t k) {
            return static_cast<uint32_t>(static_cast<unsigned char>(utf32[at + k]));
        };
        return static_cast<char32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    }
    std::vector<char32_t> one_by_one(const std::string& codes, size_t size) {
        std::vector<char32_t> characters;
        for (size_t at = 0; at + size <= codes.size(); at += size)
            characters.push_back((*this)(codes.data() + at, size));
        return characters;
    }

    iconv_t handle_;
};

// Codes are kept as what encoding appends: a two-byte code as lead << 8 | trail,
// a four-byte BMP code as its index with four_byte_flag set.
constexpr uint32_t four_byte_flag = 0x80000000u;

struct Mapping {
    std::vector<char32_t> two_byte = std::vector<char32_t>(two_byte_total, 0);
    std::vector<char16_t> bmp_four_byte = std::vector<char16_t>(bmp_four_byte_total, 0);
    std::vector<uint32_t> bmp_code = std::vector<uint32_t>(0x10000, 0);
    std::unordered_map<char32_t, uint16_t> supplementary_two_byte;
    // Four-byte codes of characters above the BMP that also have a two-byte code,
    // given to BMP characters left without one.
    std::unordered_map<uint32_t, char16_t> reassigned;

    Mapping() {
        Decoder decode;
        std::string two_byte_codes;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F) {
                    two_byte_codes += static_cast<char>(lead);
                    two_byte_codes += static_cast<char>(trail);
                }
        const std::vector<char32_t> two_byte_characters = decode.each(two_byte_codes, 2);
        for (size_t i = 0; i < two_byte_characters.size(); ++i)
            take_two_byte(static_cast<unsigned char>(two_byte_codes[2 * i]),
                          static_cast<unsigned char>(two_byte_codes[2 * i + 1]),
                          two_byte_characters[i]);
        std::string four_byte_codes;
        for (uint32_t index = 0; index < bmp_four_byte_total; ++index)
            append_four_byte(four_byte_codes, index);
        const std::vector<char32_t> four_byte_characters = decode.each(four_byte_codes, 4);
        std::vector<uint32_t> undefined;
        for (uint32_t index = 0; index < bmp_four_byte_total; ++index)
            if (!take_four_byte(index, four_byte_characters[index]))
                undefined.push_back(index);
        give_moved_private_use_their_codes(undefined);
        // As GB18030-2022 does when it gives a two-byte code to a character above the
        // BMP: the character that code named takes that character's four-byte code.
        std::vector<char32_t> moved;
        for (const auto& entry : supplementary_two_byte)
            moved.push_back(entry.first);
        std::sort(moved.begin(), moved.end());
        for (const char32_t c : moved)
            undefined.push_back(supplementary_first_index + (c - 0x10000));
        size_t next = 0;
        for (char32_t c = 0x80; c <= 0xFFFF && next < undefined.size(); ++c)
            if (is_character(c) && bmp_code[c] == 0)
                assign_four_byte(undefined[next++], c);
    }

    // Eighteen two-byte codes named private-use characters until GB18030-2022 gave
    // them the characters below, as glibc reads them; each private-use character
    // then took the four-byte code its new character had. Four-byte BMP codes run in
    // code point order, so the codes glibc leaves undefined are those characters',
    // in the order of the characters.
    void give_moved_private_use_their_codes(std::vector<uint32_t>& undefined) {
        static constexpr std::pair<uint16_t, char16_t> moved[] = {
            {0xA6D9, 0xE78D}, {0xA6DA, 0xE78E}, {0xA6DB, 0xE78F}, {0xA6DC, 0xE790},
            {0xA6DD, 0xE791}, {0xA6DE, 0xE792}, {0xA6DF, 0xE793}, {0xA6EC, 0xE794},
            {0xA6ED, 0xE795}, {0xA6F3, 0xE796}, {0xFE59, 0xE81E}, {0xFE61, 0xE826},
            {0xFE66, 0xE82B}, {0xFE67, 0xE82C}, {0xFE6D, 0xE832}, {0xFE7E, 0xE843},
            {0xFE90, 0xE854}, {0xFEA0, 0xE864}};
        std::vector<std::pair<char32_t, char16_t>> by_character;
        for (const auto& [code, private_use] : moved) {
            const char32_t now = two_byte[two_byte_index(code >> 8, code & 0xFF)];
            if (now != 0 && now != private_use && bmp_code[private_use] == 0)
                by_character.emplace_back(now, private_use);
        }
        std::sort(by_character.begin(), by_character.end());
        if (by_character.size() > undefined.size())
            return;
        for (size_t k = 0; k < by_character.size(); ++k)
            assign_four_byte(undefined[k], by_character[k].second);
        undefined.erase(undefined.begin(),
                        undefined.begin() + static_cast<long>(by_character.size()));
    }

    bool taken(char32_t c) const {
        return c <= 0xFFFF ? bmp_code[c] != 0 : supplementary_two_byte.count(c) != 0;
    }

    void take_two_byte(unsigned lead, unsigned trail, char32_t c) {
        // glibc reads six codes of row FE as characters above the BMP (FE51 as
        // U+20087); the standard, and every other reader, as private-use characters,
        // which then have no code of their own here. As the standard: those
        // characters keep their four-byte codes, so a file reads alike everywhere.
        if (lead == 0xFE && c > 0xFFFF && trail >= 0x50 && trail <= 0xA0)
            c = 0xE815 + (trail - 0x50) - (trail > 0x7F ? 1 : 0);
        if (!is_character(c) || taken(c))
            return;
        two_byte[two_byte_index(lead, trail)] = c;
        const uint16_t packed = static_cast<uint16_t>(lead << 8 | trail);
        if (c <= 0xFFFF)
            bmp_code[c] = packed;
        else
            supplementary_two_byte.emplace(c, packed);
    }

    bool take_four_byte(uint32_t index, char32_t c) {
        if (!is_character(c) || c > 0xFFFF || taken(c))
            return false;
        assign_four_byte(index, c);
        return true;
    }

    void assign_four_byte(uint32_t index, char32_t c) {
        if (index < bmp_four_byte_total)
            bmp_four_byte[index] = static_cast<char16_t>(c);
        else
            reassigned.emplace(index, static_cast<char16_t>(c));
        bmp_code[c] = four_byte_flag | index;
    }
};

const Mapping& mapping() {
    static const Mapping instance;
    return instance;
}

} // namespace

char32_t gb18030_two_byte(unsigned char lead, unsigned char trail) {
    return mapping().two_byte[two_byte_index(lead, trail)];
}

char32_t gb18030_four_byte(const unsigned char bytes[4]) {
    const uint32_t index = four_byte_index(bytes);
    if (index < bmp_four_byte_total)
        return mapping().bmp_four_byte[index];
    if (index < supplementary_first_index)
        return 0;
    const auto found = mapping().reassigned.find(index);
    if (found != mapping().reassigned.end())
        return found->second;
    const char32_t c = 0x10000 + (index - supplementary_first_index);
    // A character with a two-byte code has no other.
    return c <= 0x10FFFF && mapping().supplementary_two_byte.count(c) == 0 ? c : 0;
}

bool append_gb18030(std::string& out, char32_t code_point) {
    if (!is_character(code_point))
        return false;
    if (code_point > 0xFFFF) {
        const auto& two_byte = mapping().supplementary_two_byte;
        const auto found = two_byte.find(code_point);
        if (found != two_byte.end()) {
            out += static_cast<char>(found->second >> 8);
            out += static_cast<char>(found->second & 0xFF);
        } else {
            append_four_byte(out, supplementary_first_index + (code_point - 0x10000));
        }
        return true;
    }
    const uint32_t code = mapping().bmp_code[code_point];
    if (code == 0)
        return false;
    if (code & four_byte_flag) {
        append_four_byte(out, code & ~four_byte_flag);
    } else {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
    return true;
}
