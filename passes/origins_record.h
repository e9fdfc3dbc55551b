#pragma once
// Who wrote the translation lines of a saved three-line layout, kept after the
// program ends, so the next program that reads the same file still leaves alone
// what reuse carried over: translate after the dictionary grew, fill, reuse again.
// The records live in the user's own state directory, one per file, named by a hash
// of the file's full path and holding that path; a line edited elsewhere since no
// longer matches its record and counts as the translator's. Nothing here changes
// a byte of any file the user works on.

#include "line_origins.h"

#include <string>

// Keeps the record of the file at `path` (which exists) when any line was carried
// over; else removes an older record, which would speak of another content.
void keep_origins_record(const std::string& path, const WrittenLines& lines);
// The record of the file at `path`, if there is a sound one.
bool read_origins_record(const std::string& path, WrittenLines& lines);
