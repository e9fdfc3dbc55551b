#pragma once
// Which encoding a language file or a glossary is in, decided on evidence.
//
// A byte-order mark decides. Without one, GBK and UTF-8 are weighed by how each
// reads the bytes:
// - UTF-8 reads cleanly when at most one byte in twenty of its non-ASCII text is
//   no UTF-8 (a stray byte, kept as it is) and at most one character in twenty is
//   odd: of a kind no language file holds (IPA, spacing modifiers, archaic Greek
//   and Cyrillic, Hebrew points, C1 controls), a combining mark after no letter, a
//   letter directly after a letter of another script, or a Latin-1 symbol such as
//   "¼" directly after a letter.
// - GBK reads cleanly when at most one character in twenty is outside GB2312's
//   characters and punctuation (the rare extension rows, user-defined areas, lone
//   bytes) or is a lone Chinese character touching an English letter ("caf茅" is
//   "café" read wrongly).
// UTF-8 reads cleanly and GBK does not: UTF-8, strongly. UTF-8 does not read cleanly:
// GBK, strongly when it reads cleanly or any byte is no UTF-8. Both read cleanly (a
// few short words such as 目录, whose GBK bytes happen to be valid UTF-8): the
// evidence is weak, and the neighbour's encoding (the file read beside it) is taken,
// else GBK, the language files' own.

#include "file_encoding.h"

#include <optional>
#include <string>
#include <string_view>

enum class Evidence {
    plain,  // ASCII only: GBK and UTF-8 read alike
    mark,   // a byte-order mark
    strong, // one reading is clean and the other is not
    weak,   // both readings are clean, or neither is
    asked,  // the user named the encoding
};

struct EncodingGuess {
    FileEncoding encoding = FileEncoding::gbk;
    Evidence evidence = Evidence::plain;
    size_t stray_bytes = 0; // bytes of a UTF-8 file that are no UTF-8
    bool from_neighbour = false;
};

// Gathers both readings block by block, holding no more than a line's tail.
class EncodingEvidence {
public:
    // Bytes after any mark, in file order.
    void feed(std::string_view bytes);
    // Whether more bytes can no longer change the answer: far more stray bytes than
    // UTF-8 characters already.
    bool settled() const;
    bool any_non_ascii() const { return utf8_characters_ + stray_ > 0 || !carry_.empty(); }
    EncodingGuess finish(std::optional<FileEncoding> neighbour = std::nullopt);

private:
    void scan(std::string_view bytes);
    void scan_utf8(std::string_view bytes);
    void scan_gbk(std::string_view bytes);

    std::string carry_; // a tail that a character may go on from
    size_t utf8_characters_ = 0;
    size_t utf8_odd_ = 0;
    size_t stray_ = 0;
    size_t gbk_characters_ = 0;
    size_t gbk_odd_ = 0;
};

// UTF-16 without a mark, told by its zero bytes: in the first kilobyte, half the
// units or more have a zero high byte (English, keys, "=" and line ends) and few a
// zero low byte.
// Nothing when the start does not look so.
std::optional<FileEncoding> utf16_by_its_zeros(std::string_view start);

// The whole file's encoding: its mark, UTF-16's zeros, or the evidence of its bytes.
EncodingGuess guess_file_encoding(std::string_view bytes,
                                  std::optional<FileEncoding> neighbour = std::nullopt);

// What the user or the files beside it say.
struct EncodingChoice {
    std::optional<FileEncoding> asked;     // the user's word: no guessing
    std::optional<FileEncoding> neighbour; // a file read beside it, for weak evidence
};
EncodingGuess decide_file_encoding(std::string_view bytes, const EncodingChoice& choice);
// The encoding a decision lends the files read beside it: nothing when it had only
// ASCII, or weak evidence, to go on.
std::optional<FileEncoding> neighbour_encoding(const EncodingGuess& guess);

// What to tell the user of a decision made on weak evidence, in Chinese, or empty
// when there is nothing to say.
std::string weak_evidence_note(const EncodingGuess& guess);
