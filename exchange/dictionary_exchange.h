#pragma once
// Dictionary records in and out of exchange files, the format chosen by the file's
// extension (exchange_format.h). Records here are GBK, as the dictionary holds
// them; the files are UTF-8.

#include "dictionary_table.h"
#include "failure.h"
#include "record_merge.h"

#include <functional>
#include <string>
#include <vector>

// Reads the file and offers every record it holds to the merge, which normalises
// it and keeps the new ones. False, with "<path>: <reason>" in Chinese, for an
// unknown extension or a file that cannot be read as its format; the merge may
// then hold part of the file, so callers drop it.
bool import_file(const std::string& path, RecordMerge& merge, Failure& failure);

struct ExportSummary {
    long written = 0;
    long left_out = 0; // records the format cannot hold (a tab in a TSV term, say)
};

// Hands every record to `take` in order (GBK); false, with the reason, when they
// cannot all be read.
using RecordSource = std::function<bool(const DictionaryVisitor& take, Failure& failure)>;

// Writes the records `each` gives, in order, to path in the format of its
// extension, a piece at a time and atomically (the old file stays whole until the
// new one replaces it). False, with the reason, for an unknown or read-only format,
// records that could not all be read, or a file that cannot be written: the file is
// then as it was.
bool export_each(const RecordSource& each, const std::string& path, ExportSummary& summary,
                 Failure& failure);
// The same for these records.
// (the old file stays whole until the new one replaces it). False, with the reason,
// for an unknown or read-only format or a file that cannot be written.
bool export_records(const std::vector<DictionaryEntry>& records, const std::string& path,
                    ExportSummary& summary, Failure& failure);
// The same for every record of the dictionary file at dictionary_path, in table
// order, as they are read; a dictionary that cannot be read fails with its path and
// the reason.
bool export_dictionary(const std::string& dictionary_path, const std::string& path,
                       ExportSummary& summary, Failure& failure);
