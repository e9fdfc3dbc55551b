#pragma once
// The previous release's two files as reuse takes them: the same checks and the same
// words for the window's 沿用旧译… and the command line's --old-source and
// --old-translation.

#include "failure.h"

#include <string>
#include <vector>

class PreviousRelease;

// Refuses an old pair that names one file twice, or whose translation is the file
// being worked on (`input`, empty for none). Paths as the user gave them.
bool check_old_pair_paths(const std::string& source, const std::string& translation,
                          const std::string& input, Failure& error);
// Refuses an old file reuse cannot carry from: a binary file, or one without a
// key=value entry. `shown` names it in the message.
bool check_old_file(const std::string& shown, const std::string& content, Failure& error);
// Said, and asked about in the window, when PreviousRelease::looks_swapped().
extern const char* const swapped_old_pair_note;
// What to tell the translator about an old pair that is used, one line each: sections
// paired in file order, over-long lines left out.
std::vector<std::string> old_pair_notes(const PreviousRelease& previous);
