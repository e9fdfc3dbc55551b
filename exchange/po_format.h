#pragma once
// gettext PO catalogues, read by libgettextpo from the gettext project: msgid is
// the term and msgstr its translation. Fuzzy, obsolete, plural and untranslated
// entries are skipped; the header entry is no record. Entries with a msgctxt are
// records like any other, so of one msgid in several contexts the first decides.
// The catalogue's charset (its header) is converted to UTF-8. Read only.

#include "exchange_format.h"

const ExchangeFormat& po_format();
