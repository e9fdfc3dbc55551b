#pragma once
// gettext catalogues name their encoding in the header entry ("Content-Type:
// text/plain; charset=GBK"). Chinese catalogues come in UTF-8 or one of the GB
// encodings; the GB ones go through the program's own lossless codec, anything
// else through iconv.

#include <string>

// The charset named in a catalogue's header entry; "UTF-8" when none is named.
std::string catalogue_charset(const std::string& header);

// Converts text from charset to UTF-8. False, with the reason in Chinese, when the
// charset is unknown or the text is not valid in it.
bool to_utf8(const std::string& charset, const std::string& text, std::string& utf8,
             std::string& reason);
