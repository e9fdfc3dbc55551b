#pragma once
// Language files the translator chose in a dialog, read as the passes want them.

#include "encoding_evidence.h"
#include "failure.h"

#include <QString>
#include <string>

// The path as the file system spells it.
std::string local_path(const QString& path);

// The file read in its own encoding, LF or CR LF lines alike; `found`, when given,
// is the encoding and how sure it is. False with the path and the reason.
bool read_language_file(const QString& path, std::string& bytes, Failure& error,
                        EncodingGuess* found = nullptr, const EncodingChoice& choice = {});
