/*
 * Applies a list of row edits to an existing dictionary file inside one SQLite transaction, so
 * either every edit lands or none does. The three statements are prepared once, and each edit
 * binds and steps the one for its kind.
 */
#include "dictionary_row_edits.h"

#include "dictionary_format.h"

using namespace dictionary_format;

bool edit_dictionary_rows(const DictionaryWriteLock&, const std::string& path,
                          const std::vector<RowEdit>& edits, Failure* failure) {
    Failure reason;
    SqliteDatabase database;
    if (!open_dictionary(database, path, reason))
        return fail(failure, reason.path, reason.reason);
    // The reason is taken before ROLLBACK runs, so it names the step that failed rather than the
    // rollback. The caller's failure gets the dictionary's path.
    const auto give_up = [&] {
        const std::string why = failure_reason(database);
        database.execute("ROLLBACK");
        return fail(failure, path, why);
    };
    // IMMEDIATE takes SQLite's write lock at once, so a busy file fails here, before any edit is
    // made.
    if (!database.execute("BEGIN IMMEDIATE"))
        return give_up();
    const std::string table = dictionary_table_name;
    SqliteStatement change(database, "UPDATE " + table + " SET " + quoted(column_names[1]) +
                                         " = ?1 WHERE rowid = ?2");
    SqliteStatement remove(database, "DELETE FROM " + table + " WHERE rowid = ?1");
    SqliteStatement append(database, "INSERT INTO " + table + " (" + quoted(column_names[0]) +
                                         ", " + quoted(column_names[1]) + ") VALUES (?1, ?2)");
    if (!change.ok() || !remove.ok() || !append.ok())
        return give_up();
    // Separate buffers, because stored_view may convert into its buffer and the append binds two
    // views that must both stay valid until step.
    std::string english_scratch;
    std::string chinese_scratch;
    for (const RowEdit& edit : edits) {
        SqliteStatement& statement = edit.kind == RowEdit::Kind::change   ? change
                                     : edit.kind == RowEdit::Kind::remove ? remove
                                                                          : append;
        // Any kind that is neither change nor remove is handled as append, matching the choice of
        // statement above.
        if (edit.kind == RowEdit::Kind::change) {
            change.bind_text_view(1, stored_view(edit.chinese, chinese_scratch));
            change.bind_int64(2, edit.row);
        } else if (edit.kind == RowEdit::Kind::remove) {
            remove.bind_int64(1, edit.row);
        } else {
            append.bind_text_view(1, stored_view(edit.english, english_scratch));
            append.bind_text_view(2, stored_view(edit.chinese, chinese_scratch));
        }
        if (statement.step() != SqliteStatement::Step::done)
            return give_up();
        // Reset lets the same prepared statement be bound and stepped again by a later edit of its
        // kind.
        statement.reset();
    }
    if (!database.execute("COMMIT"))
        return give_up();
    return true;
}
