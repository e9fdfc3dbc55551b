#pragma once
// The last sync point of a local dictionary, kept beside it as "<dictionary>.sync":
// which team's dictionary it was synced with, the team's revision then, the local
// dictionary it belongs to (its absolute path; a sync point copied beside another
// dictionary says nothing of that one), and the terms both sides held. The next sync compares the
// local dictionary with it to find what changed locally, whichever program changed the file. A
// plain text file in the dictionary's bytes (GBK), one term a line as "英文<TAB>中文", with the
// four bytes that would break a line escaped as COPY escapes them (copy_text.h).

#include "dictionary_table.h"
#include "failure.h"
#include "file_stamp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SyncPoint {
    std::string team;     // the team dictionary's own identity
    int64_t revision = 0; // the team's revision the terms are as of
    std::vector<DictionaryEntry> terms;
    // The absolute path of the local dictionary; empty in a sync point written before
    // it was kept, which is trusted as it was.
    std::string dictionary;
    // The local file as the sync left it, when it then held just these terms: a file
    // still so has no change of its own, and a sync finds that without reading it.
    FileStamp local;
};

// The absolute path a sync point names its dictionary by: the directory's real path
// and the file's name (the file itself may not exist yet).
std::string sync_point_dictionary(const std::string& dictionary_path);

std::string sync_point_path(const std::string& dictionary_path);
// A missing file is the empty sync point (never synced). False, with the path and
// the reason, for a file that cannot be read or is not a sync point.
bool read_sync_point(const std::string& path, SyncPoint& point, Failure& failure);
// The same with each term handed to `take` as it is read, point.terms left empty; a
// term taken may be followed by the failure of a later line.
bool read_sync_point(const std::string& path, SyncPoint& point, const DictionaryVisitor& take,
                     Failure& failure);
// The same without the terms: what is above them, read from the file's start only.
bool read_sync_point_header(const std::string& path, SyncPoint& point, Failure& failure);
// Replaces the file in one step (write_file), readable and writable by its owner only.
bool write_sync_point(const std::string& path, const SyncPoint& point, Failure& failure);
// The same with `terms` written in place of point.terms, which are left out.
bool write_sync_point(const std::string& path, const SyncPoint& point,
                      const DictionaryRecords& terms, Failure& failure);
// The same with the terms `each_term` hands its taker, in that order.
bool write_sync_point(const std::string& path, const SyncPoint& point,
                      const std::function<void(const DictionaryVisitor&)>& each_term,
                      Failure& failure);
// Why the file at path is no sync point this user wrote (a link, another user's
// file, not a plain file), or empty: such a file is never trusted, and another user
// may have planted it to make a sync delete the team's terms.
std::string sync_point_distrust(const std::string& path);
