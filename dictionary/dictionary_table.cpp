/*
 * Implements DictionaryTable over an SQLite database kept in a private State. go_first and
 * skip_record move a cursor by rowid, and move_to copies each row's rowid, column types and texts
 * into State and resets the statement at once, so read_field works from those copies. Each failure
 * is recorded in State::failure with the table's path and is reported by failure(). ordered_copy
 * reads every record into memory, orders them, and hands them to write_dictionary_file.
 */
#include "dictionary_format.h"

#include "gbk_codec.h"
#include "record_order.h"

using namespace dictionary_format;

struct DictionaryTable::State {
    SqliteDatabase database;
    std::string path;
    Failure failure;
    std::unique_ptr<SqliteStatement> first_record;
    std::unique_ptr<SqliteStatement> next_record;
    bool has_current = false;
    // 0 whenever there is no current record.
    long current_number = 0; // 1-based, for messages
    int64_t current_rowid = 0;
    // Indexed from 0, while read_field's positions count from 1.
    std::array<SqliteStatement::Type, field_total> types{};
    std::array<std::string, field_total> values; // UTF-8 as stored

    bool fail(const std::string& reason) { return ::fail(&failure, path, reason); }
    bool fail_from_database() { return fail(failure_reason(database)); }

    // Makes the row that statement yields the current record; none past the end.
    void move_to(SqliteStatement& statement) {
        // Column 0 is the rowid and the fields follow from column 1, which the cursor queries must
        // keep.
        const SqliteStatement::Step step = statement.step();
        has_current = step == SqliteStatement::Step::row;
        if (has_current) {
            current_rowid = statement.column_int64(0);
            for (int field = 0; field < field_total; ++field) {
                types[field] = statement.column_type(field + 1);
                values[field] = statement.column_text(field + 1);
            }
        } else if (step == SqliteStatement::Step::error) {
            fail_from_database();
        }
        // Reset right away, so no statement stays in progress between calls; reads use the copies
        // instead.
        statement.reset();
    }

    void forget_current() {
        has_current = false;
        current_number = 0;
    }
};

DictionaryTable::DictionaryTable() : state_(std::make_unique<State>()) {}

DictionaryTable::~DictionaryTable() {
    table_close();
}

bool DictionaryTable::table_open(const std::string& path) {
    // Closing first drops the statements prepared on any previous database before the new one
    // opens.
    table_close();
    state_->path = path;
    state_->failure = {};
    return open_dictionary(state_->database, path, state_->failure);
}

void DictionaryTable::table_close() {
    // The statements are released before the database closes, because they belong to it.
    state_->first_record.reset();
    state_->next_record.reset();
    state_->forget_current();
    state_->database.close();
}

bool DictionaryTable::is_open() const {
    return state_->database.is_open();
}

const Failure& DictionaryTable::failure() const {
    return state_->failure;
}

long DictionaryTable::record_count() const {
    if (!is_open())
        return 0;
    SqliteStatement count(state_->database,
                          std::string("SELECT count(*) FROM ") + dictionary_table_name);
    // A failed count also returns 0, the same as an empty table; failure() tells the two apart.
    if (count.step() != SqliteStatement::Step::row) {
        state_->fail_from_database();
        return 0;
    }
    return static_cast<long>(count.column_int64(0));
}

int DictionaryTable::field_count() const {
    return is_open() ? field_total : 0;
}

void DictionaryTable::go_first() {
    if (!is_open())
        return;
    // Prepared on first use and reused for every later go_first until the table closes.
    if (!state_->first_record)
        state_->first_record = std::make_unique<SqliteStatement>(
            state_->database, select_fields_sql() + " ORDER BY rowid LIMIT 1");
    state_->move_to(*state_->first_record);
    state_->current_number = state_->has_current ? 1 : 0;
}

void DictionaryTable::skip_record() {
    if (!is_open() || !state_->has_current)
        return;
    if (!state_->next_record)
        state_->next_record = std::make_unique<SqliteStatement>(
            state_->database, select_fields_sql() + " WHERE rowid > ?1 ORDER BY rowid LIMIT 1");
    // The next record is the smallest rowid above the current one. With rowids 1, 2 and 5, the
    // record after 2 is 5, even if rows changed in between.
    state_->next_record->bind_int64(1, state_->current_rowid);
    state_->move_to(*state_->next_record);
    // Past the end the number drops to 0, and further skips do nothing until go_first.
    state_->current_number = state_->has_current ? state_->current_number + 1 : 0;
}

std::optional<std::string> DictionaryTable::read_field(const std::string& field_name) {
    // Names are compared as the program's GBK bytes; 英文 is position 1 and 中文 is position 2.
    if (field_name == english_field)
        return read_field(1);
    if (field_name == chinese_field)
        return read_field(2);
    if (is_open())
        state_->fail("没有字段“" + utf8_from_gbk(field_name) + "”");
    return std::nullopt;
}

std::optional<std::string> DictionaryTable::read_field(int position) {
    if (!is_open())
        return std::nullopt;
    if (position < 1 || position > field_total) {
        state_->fail("没有第 " + std::to_string(position) + " 个字段");
        return std::nullopt;
    }
    if (!state_->has_current) {
        state_->fail("没有当前记录");
        return std::nullopt;
    }
    const int field = position - 1;
    if (!is_text(state_->types[field])) {
        state_->fail(not_text_reason(state_->current_number, field, state_->types[field]));
        return std::nullopt;
    }
    // An empty string from invalid_text_reason means the stored text is acceptable.
    const std::string invalid =
        invalid_text_reason(state_->current_number, field, state_->values[field]);
    if (!invalid.empty()) {
        state_->fail(invalid);
        return std::nullopt;
    }
    // Converted from the stored UTF-8 into the program's bytes.
    return program_text(state_->values[field]);
}

bool DictionaryTable::remove_all() {
    if (!is_open())
        return false;
    // The cursor is cleared because its row is about to be deleted; go_first is needed before the
    // next read.
    state_->forget_current();
    if (!state_->database.execute(std::string("DELETE FROM ") + dictionary_table_name))
        return state_->fail_from_database();
    return true;
}

bool DictionaryTable::append_record(const std::vector<std::string>& values) {
    if (!is_open())
        return false;
    // Exactly one value per field. Two values are required, and three are refused with a message.
    if (values.size() != static_cast<size_t>(field_total))
        return state_->fail("一条记录要有 " + std::to_string(field_total) + " 个字段值，而不是 " +
                            std::to_string(values.size()) + " 个");
    SqliteStatement insert(state_->database, std::string("INSERT INTO ") + dictionary_table_name +
                                                 " (" + quoted(column_names[0]) + ", " +
                                                 quoted(column_names[1]) + ") VALUES (?1, ?2)");
    if (!insert.ok())
        return state_->fail_from_database();
    // Values arrive as program bytes and are stored converted by stored_text.
    for (int field = 0; field < field_total; ++field)
        insert.bind_text(field + 1, stored_text(values[field]));
    if (insert.step() != SqliteStatement::Step::done)
        return state_->fail_from_database();
    return true;
}

bool DictionaryTable::ordered_copy(const std::string& new_path, const std::string& field_name) {
    if (!is_open())
        return false;
    int field;
    if (field_name == english_field)
        field = 0;
    else if (field_name == chinese_field)
        field = 1;
    else
        return state_->fail("没有字段“" + utf8_from_gbk(field_name) + "”");

    std::vector<DictionaryEntry> entries;
    // Every record is read into memory before anything is written; a read failure leaves its
    // reason in failure().
    if (!read_records(
            state_->database, state_->path,
            [&](std::string_view english, std::string_view chinese) {
                entries.push_back({std::string(english), std::string(chinese)});
            },
            state_->failure))
        return false;
    // order_by_bytes gives record indices ordered by the chosen field. For 中文 values "b", "a", "b"
    // the order is 1, 0, 2.
    const std::vector<size_t> order = order_by_bytes(entries.size(), [&](size_t i) {
        return std::string_view(field == 0 ? entries[i].english : entries[i].chinese);
    });
    // These are views into entries, which lives until write_dictionary_file returns.
    const DictionaryRecords ordered{entries.size(), [&](size_t i) {
                                        const DictionaryEntry& entry = entries[order[i]];
                                        return DictionaryRecordView{entry.english, entry.chinese};
                                    }};
    // This overload acquires the write lock itself, so the copy can fail when another writer holds
    // it.
    return write_dictionary_file(new_path, ordered, &state_->failure);
}
