#pragma once
// How a dictionary lies in its SQLite file, for the three parts of this library
// that open one: reading and validating, writing, and the record cursor. Texts
// are UTF-8 in the file and GBK in the program.

#include "dictionary_table.h"
#include "sqlite_database.h"

#include <array>
#include <string>
#include <string_view>

namespace dictionary_format {

// The column names as SQL sees them (UTF-8), in field order.
constexpr std::array<const char*, 2> column_names = {"英文", "中文"};
constexpr int field_total = 2;
// Long enough to ride out another program's write or backup, short enough not to
// freeze a window that is waiting for it for long.
constexpr int busy_timeout_ms = 3000;

// Dictionary terms are mostly ASCII, which reads the same in both encodings, so
// these convert only what is not.
std::string program_text(std::string utf8);
std::string stored_text(const std::string& gbk);
// The same as views, anything not ASCII converted into scratch.
std::string_view program_view(std::string_view utf8, std::string& scratch, DictionaryText text);
std::string_view stored_view(std::string_view gbk, std::string& scratch);

// A name in double quotes, as SQL takes a column name.
std::string quoted(const char* name);
// SELECT rowid and both fields FROM the table.
std::string select_fields_sql();
// Why SQLite failed, in Chinese, with SQLite's own words after it.
std::string failure_reason(const SqliteDatabase& database);
// NULL reads as the empty text; numbers and blobs are no text.
bool is_text(SqliteStatement::Type type);
std::string not_text_reason(long record, int field, SqliteStatement::Type type);
// Why a text field cannot be read, or nothing: bytes that are no UTF-8 would
// otherwise read as U+FFFD without a word.
std::string invalid_text_reason(long record, int field, std::string_view stored);

// Opens path as a dictionary: an existing SQLite file that is ours, or unmarked and
// holding the table with both fields. Anything else fails with the reason.
bool open_dictionary(SqliteDatabase& database, const std::string& path, Failure& failure);
// Every record of an open dictionary in table order.
bool read_records(SqliteDatabase& database, const std::string& path, const DictionaryVisitor& visit,
                  Failure& failure, DictionaryText text = DictionaryText::as_stored);
// The same with each record's rowid.
bool read_rows(SqliteDatabase& database, const std::string& path, const DictionaryRowVisitor& visit,
               Failure& failure, DictionaryText text = DictionaryText::as_stored);

} // namespace dictionary_format
