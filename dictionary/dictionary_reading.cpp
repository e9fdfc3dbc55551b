/*
 * Reads dictionaries from SQLite. open_dictionary checks the path and opens the database with a
 * busy timeout. It refuses another program's file or a table that lacks either field or rowids,
 * and gives each failure a Chinese reason. read_rows then steps through the table in rowid order,
 * rejects fields that are not text or not valid UTF-8, and hands each record to the visitor,
 * converting text that is not ASCII through reused scratch strings. The free read functions pair
 * the two on a fresh database.
 */
#include "dictionary_format.h"

#include "file_encoding.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "write_target.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

const char* const dictionary_table_name = "dictionary";
const char* const english_field = "\xD3\xA2\xCE\xC4";
const char* const chinese_field = "\xD6\xD0\xCE\xC4";

namespace dictionary_format {

namespace {

bool is_ascii(std::string_view text) {
    // Eight bytes at a time: a million values are checked on every load and save.
    size_t i = 0;
    // Each 8-byte word is tested for a high bit in any of its bytes: a 13-byte text checks bytes
    // 0-7 as one word, then bytes 8-12 one at a time below; memcpy avoids an unaligned read.
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080u)
            return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

std::string program_text(std::string utf8) {
    return is_ascii(utf8) ? utf8 : gbk_from_utf8(utf8);
}

std::string stored_text(const std::string& gbk) {
    return is_ascii(gbk) ? gbk : utf8_from_gbk(gbk);
}

std::string_view program_view(std::string_view utf8, std::string& scratch, DictionaryText text) {
    if (is_ascii(utf8))
        return utf8;
    // as_stored converts to GBK and the other mode uses the GB18030 character converter; the
    // returned view points into scratch and stays valid only until scratch is next written.
    scratch = text == DictionaryText::as_stored ? gbk_from_utf8(std::string(utf8))
                                                : gb18030_characters_from_utf8(std::string(utf8));
    return scratch;
}

std::string_view stored_view(std::string_view gbk, std::string& scratch) {
    if (is_ascii(gbk))
        return gbk;
    scratch = utf8_from_gbk(std::string(gbk));
    return scratch;
}

std::string quoted(const char* name) {
    return std::string("\"") + name + "\"";
}

std::string select_fields_sql() {
    // With the two column names this gives SELECT rowid, "英文", "中文" FROM dictionary, so rowid is
    // column 0 and the fields are columns 1 and 2, as read_rows indexes them.
    return std::string("SELECT rowid, ") + quoted(column_names[0]) + ", " +
           quoted(column_names[1]) + " FROM " + dictionary_table_name;
}

std::string failure_reason(const SqliteDatabase& database) {
    std::string reason;
    switch (database.failure()) {
    case SqliteFailure::cannot_open:
        reason = "无法打开文件";
        break;
    case SqliteFailure::not_a_database:
        reason = "不是 SQLite 数据库文件";
        break;
    case SqliteFailure::corrupt:
        reason = "数据库文件已损坏";
        break;
    case SqliteFailure::busy:
        reason = "文件正被其他程序锁定，请稍后再试";
        break;
    case SqliteFailure::read_only:
        reason = "数据库是只读的，不能修改";
        break;
    case SqliteFailure::io_error:
        reason = "读写文件出错";
        break;
    case SqliteFailure::disk_full:
        reason = "磁盘空间不足";
        break;
    case SqliteFailure::none:
    case SqliteFailure::other:
        reason = "数据库操作失败";
        break;
    }
    // SQLite's own words add nothing when it saw no error ("not an error").
    const std::string detail = database.error_message();
    // Otherwise SQLite's message follows in brackets, for example 文件正被其他程序锁定，请稍后再试 (database is
    // locked).
    if (database.failure() == SqliteFailure::none || detail.empty() || detail == "not an error")
        return reason;
    return reason + " (" + detail + ")";
}

namespace {

// Bytes 18 and 19 of an SQLite file are 2 when it keeps a write-ahead log.
bool uses_write_ahead_log(const std::string& path) {
    std::string header;
    read_file(path, header);
    // A file shorter than the 20 bytes this check needs counts as not using the log.
    return header.size() >= 20 && header[18] == 2 && header[19] == 2;
}

// Reading a file with a write-ahead log needs its shared-memory file beside it, which
// a directory the user may not write forbids: SQLite then says "read-only", though
// nothing was to be written.
std::string open_failure_reason(const SqliteDatabase& database, const std::string& path) {
    // This reason is given only when all three hold: SQLite said read-only, the header marks a
    // write-ahead log, and the directory refuses writing; otherwise the general reason applies.
    if (database.failure() == SqliteFailure::read_only && uses_write_ahead_log(path) &&
        ::access(directory_part(path).c_str(), W_OK) != 0)
        return "词典使用预写日志 (WAL) 模式，而它所在的目录不可写，所以无法读取；"
               "请把它复制到可写的目录，或用 sqlite3 执行 PRAGMA journal_mode=DELETE";
    return failure_reason(database);
}

} // namespace

namespace {

const char* type_name(SqliteStatement::Type type) {
    switch (type) {
    case SqliteStatement::Type::integer:
        return "整数";
    case SqliteStatement::Type::real:
        return "小数";
    case SqliteStatement::Type::blob:
        return "二进制数据";
    case SqliteStatement::Type::text:
    case SqliteStatement::Type::null:
        break;
    }
    // Text and null reach this return; read_rows asks for a type name only for the other types.
    return "文本";
}

} // namespace

bool is_text(SqliteStatement::Type type) {
    return type == SqliteStatement::Type::text || type == SqliteStatement::Type::null;
}

std::string not_text_reason(long record, int field, SqliteStatement::Type type) {
    // For example, record 3 with an integer 中文 gives 第 3 条记录的“中文”字段不是文本，而是整数; records are counted
    // from 1 in read order.
    return std::string("第 ") + std::to_string(record) + " 条记录的“" + column_names[field] +
           "”字段不是文本，而是" + type_name(type);
}

std::string invalid_text_reason(long record, int field, std::string_view stored) {
    // ASCII passes without the slower UTF-8 scan; other text passes only when its valid UTF-8
    // prefix reaches the end.
    if (is_ascii(stored) || valid_utf8_prefix(stored) == stored.size())
        return {};
    return std::string("第 ") + std::to_string(record) + " 条记录的“" + column_names[field] +
           "”字段不是有效的 UTF-8 文本";
}

bool open_dictionary(SqliteDatabase& database, const std::string& path, Failure& failure) {
    // The directory, existence and read-permission checks run before SQLite opens the file, each
    // with its own reason.
    if (is_directory(path)) {
        return fail(&failure, path, "这是一个目录，不是词典文件");
    }
    if (!file_exists(path)) {
        return fail(&failure, path, "文件不存在");
    }
    // Only a denial with EACCES is reported here; any other access failure is left to SQLite's
    // open.
    if (::access(path.c_str(), R_OK) != 0 && errno == EACCES) {
        return fail(&failure, path, "没有读取这个文件的权限");
    }
    if (!database.open(path, SqliteDatabase::Mode::read_write)) {
        return fail(&failure, path, open_failure_reason(database, path));
    }
    database.set_busy_timeout(busy_timeout_ms);

    // Each refusal from here on closes the database first, so after a successful open every
    // failure leaves it closed.
    const auto refuse = [&](const std::string& reason) {
        database.close();
        return fail(&failure, path, reason);
    };

    SqliteStatement application(database, "PRAGMA application_id");
    // A file that is no SQLite database often fails only at its first statement, so this failure
    // gets the open reason too.
    if (!application.ok() || application.step() != SqliteStatement::Step::row)
        return refuse(open_failure_reason(database, path));
    const int64_t application_id = application.column_int64(0);
    // An id of 0 marks an unmarked file, which is accepted if the table checks below pass; any id
    // other than the dictionary's own is refused.
    if (application_id != 0 && application_id != dictionary_application_id)
        return refuse("这是其他程序的数据库，不是词典文件");

    SqliteStatement columns(database,
                            std::string("PRAGMA table_info(") + dictionary_table_name + ")");
    if (!columns.ok())
        return refuse(open_failure_reason(database, path));
    std::array<bool, field_total> found{};
    bool any_column = false;
    SqliteStatement::Step step;
    // table_info gives one row per column with its name in column 1, and no rows at all for a
    // missing table; that is how any_column tells a missing table from missing fields.
    while ((step = columns.step()) == SqliteStatement::Step::row) {
        any_column = true;
        const std::string name = columns.column_text(1);
        for (int field = 0; field < field_total; ++field)
            if (name == column_names[field])
                found[field] = true;
    }
    if (step == SqliteStatement::Step::error)
        return refuse(open_failure_reason(database, path));
    if (!any_column)
        return refuse(std::string("缺少表 ") + dictionary_table_name);
    for (int field = 0; field < field_total; ++field)
        if (!found[field])
            return refuse(std::string("表 ") + dictionary_table_name + " 缺少字段“" +
                          column_names[field] + "”");

    // Table order is rowid order, so a table without rowids has none to offer.
    SqliteStatement probe(database, select_fields_sql() + " LIMIT 0");
    // LIMIT 0 only prepares the query and reads no row; on a table without rowids preparing fails,
    // because rowid names no column there.
    if (!probe.ok())
        return refuse(std::string("表 ") + dictionary_table_name +
                      " 没有行号(rowid)，记录没有顺序");
    return true;
}

bool read_records(SqliteDatabase& database, const std::string& path, const DictionaryVisitor& visit,
                  Failure& failure, DictionaryText text) {
    return read_rows(
        database, path,
        [&](int64_t, std::string_view english, std::string_view chinese) {
            visit(english, chinese);
        },
        failure, text);
}

bool read_rows(SqliteDatabase& database, const std::string& path, const DictionaryRowVisitor& visit,
               Failure& failure, DictionaryText text) {
    const auto refuse = [&](const std::string& reason) { return fail(&failure, path, reason); };
    // ORDER BY rowid gives table order, which the index's first-record rule depends on.
    SqliteStatement select(database, select_fields_sql() + " ORDER BY rowid");
    if (!select.ok())
        return refuse(failure_reason(database));
    long record = 0;
    std::string english_scratch;
    std::string chinese_scratch;
    SqliteStatement::Step step;
    while ((step = select.step()) == SqliteStatement::Step::row) {
        ++record;
        // Both fields are checked before either is converted; the first bad field ends the whole
        // read with its reason, after the earlier records were already visited.
        for (int field = 0; field < field_total; ++field) {
            if (!is_text(select.column_type(field + 1)))
                return refuse(not_text_reason(record, field, select.column_type(field + 1)));
            const std::string invalid =
                invalid_text_reason(record, field, select.column_view(field + 1));
            if (!invalid.empty())
                return refuse(invalid);
        }
        // Each field has its own scratch, because both views must stay valid during the same visit
        // call.
        visit(select.column_int64(0), program_view(select.column_view(1), english_scratch, text),
              program_view(select.column_view(2), chinese_scratch, text));
    }
    // Only done ends the loop cleanly; an error midway returns false even though earlier rows were
    // visited.
    if (step == SqliteStatement::Step::error)
        return refuse(failure_reason(database));
    return true;
}

} // namespace dictionary_format

using namespace dictionary_format;

bool read_dictionary_rows(const std::string& path, const DictionaryRowVisitor& visit,
                          Failure* failure) {
    Failure reason;
    SqliteDatabase database;
    // The reason is gathered locally and copied out only on failure, so a null failure pointer is
    // allowed and the caller's Failure is untouched on success.
    const bool read = open_dictionary(database, path, reason) &&
                      read_rows(database, path, visit, reason, DictionaryText::as_stored);
    if (!read && failure)
        *failure = reason;
    return read;
}

bool read_dictionary(const std::string& path, const DictionaryVisitor& visit, Failure* failure,
                     DictionaryText text) {
    Failure reason;
    SqliteDatabase database;
    const bool read = open_dictionary(database, path, reason) &&
                      read_records(database, path, visit, reason, text);
    if (!read && failure)
        *failure = reason;
    return read;
}

bool load_dictionary(const std::string& path, std::vector<DictionaryEntry>& entries,
                     Failure* failure) {
    // Records are collected in a local vector, so entries stays as it was when the read fails
    // partway.
    std::vector<DictionaryEntry> loaded;
    if (!read_dictionary(
            path,
            [&](std::string_view english, std::string_view chinese) {
                loaded.push_back({std::string(english), std::string(chinese)});
            },
            failure))
        return false;
    entries = std::move(loaded);
    return true;
}
