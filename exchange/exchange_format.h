#pragma once
// The files dictionaries travel in: glossaries (TSV, CSV), gettext catalogues (PO,
// MO) and term bases (TBX). Each format lives in its own file behind this one
// interface, and the registry below is what the command-line help, the file
// dialogs and the choice by extension all read, so they always agree. Texts at
// this interface are UTF-8, as every one of these formats is.

#include "failure.h"
#include "record_normalisation.h"

#include <string>
#include <vector>

struct ExchangeRecord {
    std::string english;
    std::string chinese;
};

// Where a format delivers what it reads, in file order.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // One term and its translation exactly as the file holds them.
    virtual void record(const std::string& english, const std::string& chinese) = 0;
    // An entry of the file that is no record, and why.
    virtual void skip(SkipReason reason) = 0;
    // The encoding a file that names none was read in ("UTF-8", "GB18030", ...).
    virtual void encoding(const std::string&) {}
    // A line (from 1) left out for bytes the file's encoding does not hold.
    virtual void invalid_line(long) {}
    // About how many records are coming, so a sink that keeps them makes room once.
    virtual void expect(size_t) {}
};

class ExchangeFormat {
public:
    virtual ~ExchangeFormat() = default;
    virtual const char* name() const = 0;        // "TSV"
    virtual const char* description() const = 0; // for file dialogs, Chinese
    // Lower case, without the dot; the first is the one an export suggests.
    virtual std::vector<std::string> extensions() const = 0;

    // False, with "<path>: <reason>" (the reason in Chinese), when the file cannot
    // be read or is not of this format; records delivered before that count for
    // nothing, since callers then change nothing.
    virtual bool read(const std::string& path, RecordSink& sink, Failure& failure) const = 0;

    // Writing goes a record at a time, so a file of any size is written through a
    // small buffer: the file's start, each record, its end.
    virtual bool can_write() const { return false; }
    virtual std::string write_start() const { return {}; }
    // Appends the record, `written` having gone before it; false, with nothing
    // appended, for a record the format cannot hold, which is left out.
    virtual bool write_record(const ExchangeRecord&, long /*written*/, std::string&) const {
        return false;
    }
    virtual std::string write_end() const { return {}; }
};

// Every format, in the order help texts list them.
const std::vector<const ExchangeFormat*>& exchange_formats();
// The format whose extension the path ends in, any letter case; nullptr for none.
const ExchangeFormat* format_for_path(const std::string& path);
// ".tsv, .csv, ..." for messages; only the writable formats when asked.
std::string known_extensions(bool writable_only = false);
