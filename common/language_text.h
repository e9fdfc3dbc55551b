#pragma once
// A language file that is only read, in its own encoding, as the passes' lines
// (crlf_lines_for_reading).

#include "encoding_evidence.h"

#include <string>

// False, with the reason, when its encoding cannot hold its bytes. `found`, when
// given, is set to the encoding and how sure it is.
bool language_text_for_reading(std::string file, std::string& bytes, std::string& reason,
                               EncodingGuess* found = nullptr, const EncodingChoice& choice = {});
