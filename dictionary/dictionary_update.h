#pragma once
// Adds records to the dictionary file at a path in one step: the file is read,
// the new records are appended after the existing ones, and a new file takes its
// place by one rename, so the dictionary is at every moment the old one or the new
// one, whole. A missing file is created.

#include "record_merge.h"

#include <functional>
#include <string>

// Offers records to the merge; false, with the reason, when a source cannot be
// used. Then nothing is written.
using RecordGatherer = std::function<bool(RecordMerge& merge, Failure& failure)>;

// False, with "<path>: <reason>", when the dictionary cannot be read or written, or
// gather fails; the file is then unchanged. A dictionary that exists and gains no
// record is not rewritten.
bool update_dictionary(const std::string& path, const RecordGatherer& gather, MergeSummary& summary,
                       Failure& failure);
