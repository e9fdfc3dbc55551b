#include "dictionary_format.h"

#include "file_operations.h"
#include "write_target.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dictionary_format;

namespace {

constexpr const char* temporary_name = "临时.edb";

// The name of the file that writers in a directory share, under the write lock.
std::string temporary_name_beside(const std::string& name) {
    return name == temporary_name ? "临时-2.edb" : temporary_name;
}

std::string temporary_beside(const std::string& path) {
    return directory_part(path) + "/" + temporary_name_beside(file_part(path));
}

// Why the temporary file beside the dictionary cannot be made: one that another
// user keeps there is named as theirs.
bool fail_temporary(const std::string& path, int reason, Failure* failure) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && info.st_uid != ::geteuid())
        return fail(failure, path,
                    "这个临时文件属于另一个用户，无法替换；请删除它，或把词典放在自己的目录中");
    return fail_with_errno(failure, path, reason);
}

// A new dictionary file at path holding exactly these records, in this order, in one
// transaction, flushed to disk. A file already at path is removed first; a partial
// one is removed on failure. Failures name `shown`: the dictionary the user asked
// for, not the temporary beside it.
bool create_dictionary_file(const std::string& path, const DictionaryRecords& records,
                            const std::string& shown, Failure* failure) {
    // A journal left by a write that died would be rolled back into the new file.
    // Whatever stands at either name goes, a link itself and not what it names.
    const std::string journal = path + "-journal";
    for (const std::string& stale : {path, journal}) {
        struct stat info {};
        if (::lstat(stale.c_str(), &info) == 0 && ::unlink(stale.c_str()) != 0)
            return fail_temporary(stale, errno, failure);
    }
    // The file is made here, and only here: if another appeared at the name since,
    // nothing is written through it.
    const int created =
        ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
    if (created < 0)
        return fail_temporary(path, errno, failure);
    ::close(created);

    SqliteDatabase database;
    const auto give_up = [&]() {
        const std::string reason = failure_reason(database);
        database.close();
        delete_file(path);
        delete_file(journal);
        return fail(failure, shown, reason);
    };
    if (!database.open(path, SqliteDatabase::Mode::create))
        return give_up();
    database.set_busy_timeout(busy_timeout_ms);
    // The file is new and is removed whole when anything fails, so a rollback
    // journal would guard nothing; the commit still flushes it to disk.
    if (!database.execute("PRAGMA journal_mode = OFF; BEGIN; PRAGMA application_id = " +
                          std::to_string(dictionary_application_id) + "; CREATE TABLE " +
                          dictionary_table_name + " (" + quoted(column_names[0]) + " TEXT, " +
                          quoted(column_names[1]) + " TEXT)"))
        return give_up();
    {
        SqliteStatement insert(database, std::string("INSERT INTO ") + dictionary_table_name +
                                             " VALUES (?1, ?2)");
        if (!insert.ok())
            return give_up();
        std::string english_scratch;
        std::string chinese_scratch;
        for (size_t i = 0; i < records.count; ++i) {
            const DictionaryRecordView record = records.record(i);
            insert.bind_text_view(1, stored_view(record.english, english_scratch));
            insert.bind_text_view(2, stored_view(record.chinese, chinese_scratch));
            if (insert.step() != SqliteStatement::Step::done)
                return give_up();
            insert.reset();
        }
    }
    // SQLite flushes the file to disk on commit; the directory entry comes next.
    if (!database.execute("COMMIT"))
        return give_up();
    database.close();
    sync_directory_of(path);
    return true;
}

bool take_identity(const std::string& file, const WriteTarget& target) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool adopted = adopt_identity(fd, target);
    ::close(fd);
    return adopted;
}

// For a file that must stay the same file (hard links, another owner's): SQLite
// copies the new dictionary into it in one transaction, which readers see whole.
bool copy_into(const std::string& source_path, const std::string& path, const WriteTarget& target,
               Failure* failure) {
    // The whole new size reserved first: a full disk refuses here, before a byte of
    // the dictionary changes, not halfway through the copy.
    struct stat source_info {};
    if (!still_resolved(target))
        return fail(failure, path, "词典文件在写入前被换成了别的文件，没有写入");
    const int reserved =
        ::openat(target.directory, target.name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (reserved >= 0 && ::stat(source_path.c_str(), &source_info) == 0 &&
        source_info.st_size > 0 &&
        ::fallocate(reserved, FALLOC_FL_KEEP_SIZE, 0, source_info.st_size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        const int reason = errno;
        ::close(reserved);
        return fail_with_errno(failure, path, reason);
    }
    if (reserved >= 0)
        ::close(reserved);
    SqliteDatabase source;
    SqliteDatabase destination;
    if (source.open(source_path, SqliteDatabase::Mode::read_write) &&
        destination.open(target.path, SqliteDatabase::Mode::in_place)) {
        if (!still_resolved(target))
            return fail(failure, path, "词典文件在写入前被换成了别的文件，没有写入");
        destination.set_busy_timeout(busy_timeout_ms);
        if (destination.replace_content_from(source))
            return true;
    }
    return fail(failure, path, failure_reason(destination.is_open() ? destination : source));
}

} // namespace

std::string temporary_dictionary_path(const std::string& path) {
    WriteTarget target;
    return temporary_beside(resolve_write_target(path, target, nullptr) ? target.path : path);
}

bool write_dictionary_file(const DictionaryWriteLock& held, const std::string& path,
                           const DictionaryRecords& records, Failure* failure) {
    if (!held.held()) {
        return fail(failure, path, "没有取得词典的写锁");
    }
    WriteTarget target;
    if (!resolve_write_target(path, target, failure))
        return false;
    if (target.method == WriteMethod::in_place && !S_ISREG(target.info.st_mode)) {
        return fail(failure, path, "这不是普通文件，不能作为词典");
    }
    const std::string temporary = temporary_beside(target.path);
    if (!create_dictionary_file(temporary, records, path, failure))
        return false;
    if (target.method == WriteMethod::in_place) {
        const bool copied = copy_into(temporary, path, target, failure);
        delete_file(temporary);
        return copied;
    }
    // One rename: the old file stays whole until the new one takes its place. When it
    // fails, the new dictionary stays in the temporary file.
    if (!take_identity(temporary, target) ||
        ::renameat(target.directory, file_part(temporary).c_str(), target.directory,
                   target.name.c_str()) != 0) {
        return fail_with_errno(failure, path, errno);
    }
    ::fsync(target.directory);
    return true;
}

bool write_dictionary_file(const DictionaryWriteLock& held, const std::string& path,
                           const std::vector<DictionaryEntry>& entries, Failure* failure) {
    return write_dictionary_file(held, path, records_of(entries), failure);
}

bool write_dictionary_file(const std::string& path, const DictionaryRecords& records,
                           Failure* failure) {
    DictionaryWriteLock lock;
    return lock.acquire(path, failure) && write_dictionary_file(lock, path, records, failure);
}

bool write_dictionary_file(const std::string& path, const std::vector<DictionaryEntry>& entries,
                           Failure* failure) {
    return write_dictionary_file(path, records_of(entries), failure);
}

DictionaryRecords records_of(const std::vector<DictionaryEntry>& entries) {
    return {entries.size(), [&entries](size_t i) {
                return DictionaryRecordView{entries[i].english, entries[i].chinese};
            }};
}
