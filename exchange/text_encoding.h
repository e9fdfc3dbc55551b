#pragma once
// The encoding of a glossary (TSV, CSV) that says none: a UTF-8 or UTF-16 byte-order
// mark decides; text that is valid UTF-8 is UTF-8; anything else is read as
// GB18030, the language files' own encoding, so a glossary saved by a Chinese
// Windows program reads as it was written, not as replacement characters.

#include "exchange_format.h"
#include "failure.h"

#include <string>

// The text as UTF-8 without a byte-order mark; `encoding` is set to "UTF-8",
// "UTF-16LE", "UTF-16BE" or "GB18030".
std::string glossary_text_as_utf8(std::string bytes, std::string& encoding);

// Reads a glossary file whole as UTF-8 text and tells the sink its encoding. False
// with "<path>: <reason>" when it cannot be read.
bool read_glossary_text(const std::string& path, RecordSink& sink, std::string& text,
                        Failure& failure);
