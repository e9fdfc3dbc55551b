#pragma once
// Tab-separated glossaries, like the starter dictionary's source: UTF-8 (a byte
// order mark is allowed), one "english<TAB>chinese" a line, LF or CR LF line ends.
// The translation is everything after the first tab. Empty lines are no entries.

#include "exchange_format.h"

const ExchangeFormat& tsv_format();
