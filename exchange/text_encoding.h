#pragma once
// The encoding of a glossary (TSV, CSV): a UTF-8 or UTF-16 byte-order mark decides;
// without one the evidence decides as it does for a language file
// (encoding_evidence.h), so a glossary saved by a Chinese Windows program reads as
// it was written, not as replacement characters, and one GBK word that happens to
// be valid UTF-8 does not make it UTF-8. A line that holds bytes its encoding
// cannot read (stray bytes in UTF-8, a lone surrogate in UTF-16) is left out and
// named, never read as replacement characters.

#include "encoding_evidence.h"
#include "failure.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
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
    // About how many lines the file holds, to make room for a format of one record a
    // line: counted when opening read the file through (UTF-8 and UTF-16 are), else
    // judged from the first block next() handed on, with a twentieth more.
    size_t expected_lines(std::string_view first_block) const;
    // How sure the encoding is (weak: both readings made sense).
    Evidence evidence() const { return evidence_; }
    // The lines (from 1) left out for their bytes; each is given as an empty line, so
    // the lines after keep their numbers.
    const std::vector<long>& invalid_lines() const { return invalid_lines_; }

private:
    enum class Kind { utf8, utf16le, utf16be, gb18030 };

    // Reads the file through; true when it is UTF-8, its invalid lines noted.
    bool read_as_utf8(Failure& failure);
    // Reads UTF-16 from `start` through, noting its lines with a lone surrogate.
    bool note_utf16_faults(off_t start, Failure& failure);
    void drop_invalid_lines(std::string& text);
    bool read_block(std::string& bytes, Failure& failure);
    // Hands every block to `take` until it says stop or the file ends; false on a
    // read failure.
    bool read_through(const std::function<bool(std::string_view)>& take, Failure& failure);
    size_t whole_characters(const std::string& bytes) const;
    std::string as_utf8(const std::string& bytes) const;

    int fd_ = -1;
    size_t block_size_ = 1 << 20;
    size_t file_size_ = 0;
    size_t lines_ = 0; // counted by a read through the whole file; 0 when none was
    std::string path_;
    Kind kind_ = Kind::utf8;
    std::string encoding_;
    std::string carry_; // the start of a character the last block cut off
    std::vector<long> invalid_lines_;
    Evidence evidence_ = Evidence::mark;
    long line_ = 1; // of the next byte handed on
    size_t next_invalid_ = 0;
};
