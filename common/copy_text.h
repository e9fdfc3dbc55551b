#pragma once
// PostgreSQL COPY's text format for one value: backslash, tab, line feed and
// carriage return written as \\ \t \n \r. The server speaks it, and the sync point,
// the conflict file and the check's ignore file use the same escapes, so one line
// always holds one record.

#include <string>
#include <string_view>

void append_copy_text(std::string& out, std::string_view value);
// The value back; \b \f \v as the server may send them, any other escaped byte as
// itself. False for a lone backslash at the end or the NULL marker \N.
bool read_copy_text(std::string_view field, std::string& value);
