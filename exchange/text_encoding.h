#pragma once
// The encoding of a glossary (TSV, CSV) that says none: a UTF-8 or UTF-16 byte-order
// mark decides; text that is valid UTF-8 is UTF-8, and so is text where at most one
// line in a hundred of those with non-ASCII bytes holds bytes that are no UTF-8
// (those lines are left out and named); anything else is read as GB18030, the
// language files' own encoding, so a glossary saved by a Chinese Windows program
// reads as it was written, not as replacement characters.

#include "failure.h"

#include <string>
#include <vector>

// A glossary file read block by block as UTF-8 text without its byte-order mark,
// so a file of any size costs one block of memory.
class GlossaryText {
public:
    GlossaryText() = default;
    ~GlossaryText();
    GlossaryText(const GlossaryText&) = delete;
    GlossaryText& operator=(const GlossaryText&) = delete;

    // Opens the file and decides its encoding; a file without a mark is read once
    // through to see whether all of it is valid UTF-8. False with the reason.
    bool open(const std::string& path, Failure& failure);
    // "UTF-8", "UTF-16LE", "UTF-16BE" or "GB18030".
    const std::string& encoding() const { return encoding_; }
    // The next block, never ending inside a character. False at the end of the file,
    // and on a read failure, which failure then says.
    bool next(std::string& text, Failure& failure);
    // The lines (from 1) of a UTF-8 file left out for their bytes; each is given as
    // an empty line, so the lines after keep their numbers.
    const std::vector<long>& invalid_lines() const { return invalid_lines_; }

private:
    enum class Kind { utf8, utf16le, utf16be, gb18030 };

    // Reads the file through; true when it is UTF-8, its invalid lines noted.
    bool read_as_utf8(Failure& failure);
    void drop_invalid_lines(std::string& text);
    bool read_block(std::string& bytes, Failure& failure);
    size_t whole_characters(const std::string& bytes) const;
    std::string as_utf8(const std::string& bytes) const;

    int fd_ = -1;
    size_t block_size_ = 1 << 20;
    std::string path_;
    Kind kind_ = Kind::utf8;
    std::string encoding_;
    std::string carry_; // the start of a character the last block cut off
    std::vector<long> invalid_lines_;
    long line_ = 1; // of the next byte handed on
    size_t next_invalid_ = 0;
};
