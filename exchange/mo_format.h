#pragma once
// gettext MO catalogues, the compiled form that Debian ships for installed programs
// under /usr/share/locale/zh_CN/LC_MESSAGES. The format is small and documented in
// the gettext manual ("The Format of GNU MO Files"): a magic number that also gives
// the byte order, a string count, and two tables of (length, offset) pairs for the
// original and the translated strings. A msgctxt is kept in front of the msgid,
// separated by EOT (0x04); a plural entry holds NUL-separated forms. Records come in
// the file's order (sorted by msgid); plural and untranslated entries are skipped,
// the header entry is none. Read only.

#include "exchange_format.h"

const ExchangeFormat& mo_format();
