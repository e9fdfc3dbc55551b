#pragma once
// The encodings language files come in, and their conversion to and from the
// program's bytes (GBK, decoded as its superset GB18030), on which every pass works.
// A file in UTF-8 or UTF-16 becomes the GB18030 bytes of the same characters, and
// its output goes back to the encoding it came in, BOM included.
//
// Detection: a BOM decides (UTF-8, UTF-16 LE, UTF-16 BE); otherwise valid UTF-8
// holding a byte above 0x7F is UTF-8; everything else is GBK, read as it stands.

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
// The encoding of a command-line word, case ignored; false for an unknown word.
bool encoding_from_name(std::string_view name, FileEncoding& encoding);

FileEncoding detect_file_encoding(std::string_view bytes);
// How many bytes at the start are valid UTF-8: up to the first byte that starts no
// valid sequence or a sequence cut off by the end.
size_t valid_utf8_prefix(std::string_view bytes);
// Whether no byte is above 0x7F: then GBK and UTF-8 read the same.
bool is_plain_ascii(std::string_view bytes);

// The file's bytes as the program's bytes. False, with the reason (Chinese), for
// bytes the encoding cannot hold (a broken UTF-8 sequence after a UTF-8 BOM, an odd
// length or a lone surrogate in UTF-16); GBK always converts, unchanged.
bool program_bytes_from_file(std::string_view file, FileEncoding encoding, std::string& bytes,
                             std::string& reason);
// The program's bytes written in the encoding, BOM included. A byte that starts
// no GB18030 character (a pass may cut one in two) becomes the stand-in U+F700 +
// byte, as the editor shows it.
std::string file_bytes_from_program(std::string_view bytes, FileEncoding encoding);

// A language file that is only read, in its own encoding, as the passes' lines
// (crlf_lines_for_reading). False, with the reason, when its encoding cannot hold
// its bytes. `encoding`, when given, is set to what was found.
bool language_text_for_reading(std::string file, std::string& bytes, std::string& reason,
                               FileEncoding* encoding = nullptr);
