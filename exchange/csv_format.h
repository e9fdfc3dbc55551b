#pragma once
// Comma-separated glossaries as RFC 4180 describes them: fields may be quoted,
// a quote inside a quoted field is doubled, and quoted fields may hold commas and
// line breaks. UTF-8 with or without a byte order mark; LF or CR LF line ends. The
// first two fields of a row are the term and its translation; further fields
// (notes, say) are ignored. A first row that names its columns ("english",
// "chinese", "en", "zh-CN", "英文", "中文", ...) is a header, not a record.
// Export writes a header row, quotes where needed, ends rows with CR LF and starts
// with a byte order mark, so spreadsheet programs read it as UTF-8.

#include "exchange_format.h"

const ExchangeFormat& csv_format();
