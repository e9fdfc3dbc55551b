#pragma once
// TBX-Basic term bases (ISO 30042), read with libexpat as the file streams past and
// written as text. Each termEntry (conceptEntry in TBX 2019) gives one record: the
// first term of its English langSet (xml:lang "en" or "en-US") and the first term
// of its Chinese one ("zh", "zh-CN" or "zh-Hans"), in any letter case. An entry
// without both is skipped. Export writes a TBX-Basic martif document, one
// termEntry per record.

#include "exchange_format.h"

const ExchangeFormat& tbx_format();
