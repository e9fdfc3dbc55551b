#pragma once
// The encodings language files come in, and their conversion to and from the
// program's bytes (GBK, decoded as its superset GB18030), on which every pass works.
// A file in UTF-8 or UTF-16 becomes the GB18030 bytes of the same characters, and
// its output goes back to the encoding it came in, BOM included.
//
// Which encoding a file is in is decided on evidence (encoding_evidence.h). A UTF-8
// file keeps a byte that is no UTF-8 as it is: it becomes the stand-in character
// U+F700 + byte, and goes out again as that byte.

#include "unicode_codec.h"

#include <string>
#include <string_view>
#include <vector>

enum class FileEncoding { gbk, utf8, utf8_bom, utf16le, utf16be };

struct FileEncodingName {
    FileEncoding encoding;
    std::string_view name;  // the command line's word: "gbk", "utf-8", ...
    std::string_view label; // what the window shows
};

// Every encoding, in the order the window offers them.
const std::vector<FileEncodingName>& file_encodings();
std::string_view encoding_name(FileEncoding encoding);
std::string_view encoding_label(FileEncoding encoding);
bool is_utf16(FileEncoding encoding);
// The mark an encoding writes, and the encoding a mark names.
ByteOrderMark mark_of(FileEncoding encoding);
FileEncoding encoding_of_mark(ByteOrderMark mark);

// The encoding of a command-line word, case ignored; false for an unknown word.
bool encoding_from_name(std::string_view name, FileEncoding& encoding);

// The encoding the evidence of the bytes points to (guess_file_encoding).
FileEncoding detect_file_encoding(std::string_view bytes);
// How many bytes at the start are valid UTF-8: up to the first byte that starts no
// valid sequence or a sequence cut off by the end.
size_t valid_utf8_prefix(std::string_view bytes);
// Whether no byte is above 0x7F: then GBK and UTF-8 read the same.
bool is_plain_ascii(std::string_view bytes);

// The file's bytes as the program's bytes. False, with the reason (Chinese), for
// bytes UTF-16 cannot hold (an odd length, a lone surrogate); GBK always converts,
// unchanged, and UTF-8 too, its stray bytes kept as stand-ins.
bool program_bytes_from_file(std::string_view file, FileEncoding encoding, std::string& bytes,
                             std::string& reason);
// The same for bytes after the start, where a mark is a character like any other.
bool program_bytes_from_body(std::string_view body, FileEncoding encoding, std::string& bytes,
                             std::string& reason);
// The program's bytes written in the encoding, BOM included. A byte that starts
// no GB18030 character (a pass may cut one in two), and a stand-in character, go to
// UTF-8 as the byte itself and to UTF-16 as the stand-in U+F700 + byte.
// `stand_ins`, when given, is increased by how many such bytes there were.
std::string file_bytes_from_program(std::string_view bytes, FileEncoding encoding,
                                    size_t* stand_ins = nullptr);
// The same appended to `out`, the BOM only when `with_mark`: for output written a
// block at a time into one buffer.
void append_file_bytes_from_program(std::string& out, std::string_view bytes, FileEncoding encoding,
                                    bool with_mark, size_t* stand_ins = nullptr);
// How many bytes of the program's bytes are no character of theirs (lone bytes and
// stand-ins): written to UTF-8 or UTF-16, they are not what they were.
size_t stand_in_count(std::string_view bytes);
