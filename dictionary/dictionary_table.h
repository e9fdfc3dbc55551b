#pragma once
// The dictionary file, default.edb: an SQLite 3 database holding one table
//     CREATE TABLE dictionary ("英文" TEXT, "中文" TEXT)
// (field positions 1 and 2), marked with PRAGMA application_id so that the program
// can tell its own dictionaries from other SQLite files. Table order is rowid order.
// Values are UTF-8 in the file and GBK bytes in the program, converted losslessly
// (gbk_codec.h). Every text in this interface is GBK bytes, except paths and
// failures (failure.h).
// A file with application_id 0 is accepted too when it holds the table with both
// fields, so a dictionary made by hand with the sqlite3 tool works.

#include "dictionary_write_lock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t dictionary_application_id = 0x4C584442; // "LXDB"
extern const char* const dictionary_table_name;           // "dictionary"
extern const char* const english_field;                   // "英文" as GBK bytes
extern const char* const chinese_field;                   // "中文" as GBK bytes

struct DictionaryEntry {
    std::string english;
    std::string chinese;
};

// One open dictionary table with a current record (dictionary_table.cpp). The
// programs use it to validate a file and count its records before reading it
// whole (dictedit, load_dictionary_index); the cursor, the record edits and
// ordered_copy complete the table's operations for tools and tests. When table_open
// fails, every other operation does nothing: record_count and field_count give 0,
// reads give nothing, ordered_copy fails.
class DictionaryTable {
public:
    DictionaryTable();
    ~DictionaryTable();
    DictionaryTable(const DictionaryTable&) = delete;
    DictionaryTable& operator=(const DictionaryTable&) = delete;

    // Opens an existing dictionary file; never creates one. False, with failure()
    // saying why, when the file is missing, is no SQLite file, belongs to another
    // program, or lacks the table or a field.
    bool table_open(const std::string& path);
    void table_close();
    bool is_open() const;
    // Why the last failed operation failed.
    const Failure& failure() const;

    long record_count() const;
    int field_count() const;
    void go_first();
    void skip_record();
    // The field of the current record. A NULL reads as the empty text. nullopt when
    // there is no current record, no such field, or the value is not text (a number
    // or a blob); failure() then says which.
    std::optional<std::string> read_field(const std::string& field_name);
    std::optional<std::string> read_field(int position);

    bool remove_all();
    bool append_record(const std::vector<std::string>& values);
    // Writes every record, ordered by the named field in byte order of the
    // program's bytes (ties keep table order), into a new dictionary file at
    // new_path with write_dictionary_file.
    bool ordered_copy(const std::string& new_path, const std::string& field_name);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Reading (dictionary_reading.cpp): the translation pass's index, dictedit's grid,
// import and harvest before they add to it.

// Calls visit with every record in table order, in one read, without holding the
// whole table twice. The views last until visit returns. False, with the reason, as for
// load_dictionary; records visited before a failure have been visited.
using DictionaryVisitor = std::function<void(std::string_view english, std::string_view chinese)>;
// as_stored gives back exactly the bytes the program wrote, for a reader that may
// write them again; as_characters gives the texts as characters for a pass to put
// into a line (gbk_codec.h, gb18030_characters_from_utf8).
enum class DictionaryText { as_stored, as_characters };
bool read_dictionary(const std::string& path, const DictionaryVisitor& visit,
                     Failure* failure = nullptr, DictionaryText text = DictionaryText::as_stored);
// The same with each record's rowid, for a writer that changes a few records in
// place (dictionary_row_edits.h).
using DictionaryRowVisitor =
    std::function<void(int64_t row, std::string_view english, std::string_view chinese)>;
bool read_dictionary_rows(const std::string& path, const DictionaryRowVisitor& visit,
                          Failure* failure = nullptr);
// Every record in table order, in one read. False, with the reason, when the file
// cannot be used as a dictionary (see table_open) or a value is not text.
bool load_dictionary(const std::string& path, std::vector<DictionaryEntry>& entries,
                     Failure* failure = nullptr);
// Writing (dictionary_writing.cpp): dictedit's save, import, harvest, ordered_copy.

// The one way to write a dictionary file: makes the dictionary at path hold exactly
// these entries, in this order. Exclusive: it takes the DictionaryWriteLock for
// the whole write, waiting briefly for another writer and failing when that one is
// still busy. The entries go into the temporary file 临时.edb beside the file in one
// transaction, flushed to disk, which then takes the file's place in one rename (or,
// for a file with several hard links, is copied into it in one transaction), so a
// reader only ever sees the old dictionary or the new one, whole. Targets are
// treated as write_target.h says: links followed, read-only files refused. False,
// with the reason, on any failure; the file is then unchanged, and when only the
// rename failed the new dictionary stays in 临时.edb.
bool write_dictionary_file(const std::string& path, const std::vector<DictionaryEntry>& entries,
                           Failure* failure = nullptr);
// The same under a lock the caller already holds, for a writer that reads the
// dictionary first and must not lose a change made in between (import, harvest).
bool write_dictionary_file(const DictionaryWriteLock& held, const std::string& path,
                           const std::vector<DictionaryEntry>& entries, Failure* failure = nullptr);
// Records as the writer takes them: a count, and record(i) giving the i-th as views
// of bytes the caller keeps, so records need not be gathered into entries first.
struct DictionaryRecordView {
    std::string_view english;
    std::string_view chinese;
};
struct DictionaryRecords {
    size_t count = 0;
    std::function<DictionaryRecordView(size_t)> record;
};
// The entries as records; they must outlive the result.
DictionaryRecords records_of(const std::vector<DictionaryEntry>& entries);
bool write_dictionary_file(const std::string& path, const DictionaryRecords& records,
                           Failure* failure = nullptr);
bool write_dictionary_file(const DictionaryWriteLock& held, const std::string& path,
                           const DictionaryRecords& records, Failure* failure = nullptr);
// Where write_dictionary_file builds the new file for the dictionary at path.
std::string temporary_dictionary_path(const std::string& path);
