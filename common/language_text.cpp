/*
 * Decides the file's encoding, converts its bytes to the program's unless it is already GBK, and
 * hands them on with their line ends made CR LF.
 */
#include "language_text.h"

#include "line_ends.h"

bool language_text_for_reading(std::string file, std::string& bytes, std::string& reason,
                               EncodingGuess* found, const EncodingChoice& choice) {
    const EncodingGuess guess = decide_file_encoding(file, choice);
    if (found)
        *found = guess;
    // GBK needs no conversion, so the file itself moves into the line-end pass uncopied.
    if (guess.encoding == FileEncoding::gbk) {
        bytes = crlf_lines_for_reading(std::move(file));
        return true;
    }
    std::string converted;
    if (!program_bytes_from_file(file, guess.encoding, converted, reason))
        return false;
    bytes = crlf_lines_for_reading(std::move(converted));
    return true;
}
