#pragma once
// What --help and --version print. The man page is made from these same texts at
// build time (help2man), so the two never disagree.

#include <string>

std::string help_text();
std::string version_text();
