#pragma once
// The conversions of file_encoding.h block by block, for content that streams: a
// character, or a CR LF, cut in two by the end of a block waits for the next block.

#include "file_encoding.h"
#include "line_ends.h"

#include <string>
#include <string_view>

// A file's bytes to the program's bytes. A BOM at the start is dropped.
class ProgramBytesDecoder {
public:
    explicit ProgramBytesDecoder(FileEncoding encoding) : encoding_(encoding) {}
    FileEncoding encoding() const { return encoding_; }
    // The block as the program's bytes, valid until the next call and while the
    // block is; GBK, and a UTF-8 block of ASCII alone, come back as they came. False, with the
    // reason and the byte's place in the file, for bytes the encoding cannot hold.
    bool decode(std::string_view block, std::string_view& bytes, std::string& reason);
    // After the last block: what waited for more, as the program's bytes (a UTF-8
    // sequence the end cut off is kept as stray bytes). False when UTF-16 ended inside
    // a character.
    bool finish(std::string_view& bytes, std::string& reason);

private:
    FileEncoding encoding_;
    std::string pending_; // the start of a character cut off by the end of a block
    std::string decoded_;
    size_t consumed_ = 0; // bytes of the file decoded before pending_
    bool started_ = false;
};

// The program's bytes to a file's bytes, BOM first, with CR LF made LF or CR when
// asked.
class FileBytesEncoder {
public:
    FileBytesEncoder(FileEncoding encoding, LineEnding ending)
        : encoding_(encoding), ending_(ending) {}
    // The bytes encoded, valid until the next call.
    std::string_view encode(std::string_view bytes);
    // What waited for more, encoded; the BOM of an empty output.
    std::string_view finish();
    // Another encoding from here on: for output that was all ASCII and had no BOM.
    void change_encoding(FileEncoding encoding) { encoding_ = encoding; }
    FileEncoding encoding() const { return encoding_; }
    // Bytes so far that were no character (file_bytes_from_program).
    size_t stand_ins() const { return stand_ins_; }

private:
    std::string_view encode_complete(std::string_view bytes);

    FileEncoding encoding_;
    LineEnding ending_;
    bool started_ = false;
    size_t stand_ins_ = 0;
    std::string pending_;
    std::string joined_;
    std::string encoded_;
};
