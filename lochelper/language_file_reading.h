#pragma once
// Language files the translator chose in a dialog, read as the passes want them.

#include "failure.h"
#include "file_encoding.h"

#include <QString>
#include <string>

// The path as the file system spells it.
std::string local_path(const QString& path);

// The file read in its own encoding, LF or CR LF lines alike; `encoding`, when given,
// is what was found. False with the path and the reason.
bool read_language_file(const QString& path, std::string& bytes, Failure& error,
                        FileEncoding* encoding = nullptr);
