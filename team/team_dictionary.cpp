#include "team_dictionary.h"

#include "copy_text.h"
#include "gbk_codec.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace {

// The format of the tables; a later program that changes them raises it.
constexpr const char* table_format = "1";

// Every change takes the next revision, and writers hold the table lock from their
// first read to their commit, so revisions become visible in order: a reader that
// has seen revision N has seen every change up to N, and a sync asks only for what
// came after the one it last saw.
const char* const create_tables =
    "CREATE TABLE lexiro_format (format integer NOT NULL, team text NOT NULL);"
    "CREATE SEQUENCE lexiro_revision;"
    "CREATE TABLE lexiro_terms ("
    " position bigserial PRIMARY KEY,"
    " english text NOT NULL,"
    " chinese text NOT NULL,"
    " changed_by text NOT NULL DEFAULT current_user,"
    " changed_at timestamptz NOT NULL DEFAULT now(),"
    " deleted_at timestamptz,"
    " revision bigint NOT NULL);"
    // One live record a term: what a writer that comes second cannot add again.
    "CREATE UNIQUE INDEX lexiro_terms_live_english ON lexiro_terms (english)"
    " WHERE deleted_at IS NULL;"
    "CREATE INDEX lexiro_terms_revision ON lexiro_terms (revision);";

// The server, not the client, says who changed a term, when, and at which revision,
// whatever client a member uses: the function runs as the table's owner, so members
// need no right on the revision sequence and cannot move it. A term's English never
// changes, and only a role that may DELETE (a maintainer) may tombstone a term or
// bring one back. Made again on every team-init, so a team made before has it too.
const char* const stamp_function =
    "CREATE OR REPLACE FUNCTION lexiro_stamp() RETURNS trigger LANGUAGE plpgsql"
    " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
    " BEGIN"
    "  IF TG_OP = 'UPDATE' AND (NEW.english IS DISTINCT FROM OLD.english"
    "   OR NEW.position IS DISTINCT FROM OLD.position) THEN"
    "   RAISE EXCEPTION 'lexiro: a term''s English and position do not change'"
    "    USING ERRCODE = '42501';"
    "  END IF;"
    "  IF NOT has_table_privilege(session_user, TG_RELID, 'DELETE') AND"
    "   ((TG_OP = 'UPDATE' AND NEW.deleted_at IS DISTINCT FROM OLD.deleted_at)"
    "    OR (TG_OP = 'INSERT' AND NEW.deleted_at IS NOT NULL)) THEN"
    "   RAISE EXCEPTION 'lexiro: only a maintainer deletes a term' USING ERRCODE = '42501';"
    "  END IF;"
    "  NEW.changed_by := session_user;"
    "  NEW.changed_at := now();"
    "  NEW.revision := nextval(format('%I.lexiro_revision', TG_TABLE_SCHEMA)::regclass);"
    "  RETURN NEW;"
    " END $$;"
    "REVOKE ALL ON FUNCTION lexiro_stamp() FROM PUBLIC;"
    "ALTER TABLE lexiro_terms ALTER COLUMN revision DROP DEFAULT;"
    "DROP TRIGGER IF EXISTS lexiro_stamp ON lexiro_terms;"
    "CREATE TRIGGER lexiro_stamp BEFORE INSERT OR UPDATE ON lexiro_terms"
    " FOR EACH ROW EXECUTE FUNCTION lexiro_stamp();"
    // Removing a row is purging tombstones: a live term is deleted by a tombstone, so
    // every member learns of it. The highest revision purged is kept where only the
    // owner writes and everyone reads: a sync point older than it may have missed a
    // deletion that no longer shows, and such a member syncs afresh.
    "CREATE TABLE IF NOT EXISTS lexiro_purge (through bigint NOT NULL);"
    "INSERT INTO lexiro_purge SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM lexiro_purge);"
    "GRANT SELECT ON lexiro_purge TO PUBLIC;"
    "CREATE OR REPLACE FUNCTION lexiro_purged() RETURNS trigger LANGUAGE plpgsql"
    " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
    " BEGIN"
    "  IF EXISTS (SELECT 1 FROM gone WHERE deleted_at IS NULL) THEN"
    "   RAISE EXCEPTION 'lexiro: a live term is deleted by a tombstone, not removed'"
    "    USING ERRCODE = '42501';"
    "  END IF;"
    "  EXECUTE format('UPDATE %I.lexiro_purge SET through = greatest(through,"
    "   (SELECT coalesce(max(revision), 0) FROM gone))', TG_TABLE_SCHEMA);"
    "  RETURN NULL;"
    " END $$;"
    "REVOKE ALL ON FUNCTION lexiro_purged() FROM PUBLIC;"
    "DROP TRIGGER IF EXISTS lexiro_purged ON lexiro_terms;"
    "CREATE TRIGGER lexiro_purged AFTER DELETE ON lexiro_terms"
    " REFERENCING OLD TABLE AS gone FOR EACH STATEMENT EXECUTE FUNCTION lexiro_purged();";

// So many terms added at once make the table's statistics worth renewing at once.
constexpr long bulk_load = 10000;

// Taken by every writer first: it lets readers on and keeps other writers out.
const char* const lock_for_writing = "LOCK TABLE lexiro_terms IN SHARE ROW EXCLUSIVE MODE";
const char* const lock_not_available = "55P03";

// Every wait on the server is bounded: for the table lock; for a statement; and a
// session of ours left idle inside a transaction (a laptop asleep mid-push) is ended
// by the server, so its lock goes. The lock wait outlasts the idle limit, so a
// member stalled while holding the lock delays the others, never stops them.
constexpr int lock_wait_seconds = 20;
// The server's notices ("trigger ... does not exist, skipping") are not the user's.
const char* const session_limits = "-c lock_timeout=20s -c statement_timeout=600s"
                                   " -c idle_in_transaction_session_timeout=10s"
                                   " -c client_min_messages=warning";

struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// A statement with one text parameter, $1.
Result run_with(PGconn* connection, const char* statement, const char* value) {
    const char* values[] = {value};
    return Result(PQexecParams(connection, statement, 1, nullptr, values, nullptr, nullptr, 0));
}

bool succeeded(const Result& result) {
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The libpq message on one line.
std::string message_of(PGconn* connection) {
    // libpq's hints stand on lines of their own; a failure is one line here.
    std::string message;
    for (const char* c = PQerrorMessage(connection); *c; ++c) {
        const bool space = *c == '\n' || *c == '\t' || *c == ' ';
        if (!space)
            message += *c;
        else if (!message.empty() && message.back() != ' ')
            message += ' ';
    }
    while (!message.empty() && message.back() == ' ')
        message.pop_back();
    return message;
}

// "host:port/database", or the socket directory for a local server; never the
// password, which the URI may hold.
std::string server_name(PGconn* connection) {
    const char* host = PQhost(connection);
    const char* port = PQport(connection);
    const char* database = PQdb(connection);
    return std::string(host && *host ? host : "localhost") + ":" + (port && *port ? port : "5432") +
           "/" + (database ? database : "");
}

} // namespace

TeamDictionary::TeamDictionary(PGconn* connection)
    : connection_(connection), server_(server_name(connection)) {}

TeamDictionary::~TeamDictionary() {
    PQfinish(connection_);
}

std::unique_ptr<TeamDictionary> TeamDictionary::connect(const std::string& uri, Failure& failure) {
    // The URI itself may hold a password: messages name the server as libpq parsed it.
    // A server that does not answer is given up after 10 s unless the URI says
    // otherwise (its values override the ones before it), and keepalives notice a
    // connection that died without a word.
    const char* const keywords[] = {"connect_timeout", "keepalives_idle", "options", "dbname",
                                    nullptr};
    const char* const values[] = {"10", "30", session_limits, uri.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    if (!connection) {
        fail(&failure, "团队词典", "内存不足");
        return nullptr;
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        fail(&failure, "团队词典 " + server_name(connection), message_of(connection));
        PQfinish(connection);
        return nullptr;
    }
    PQsetClientEncoding(connection, "UTF8");
    return std::unique_ptr<TeamDictionary>(new TeamDictionary(connection));
}

bool TeamDictionary::fail_here(Failure& failure, const std::string& reason) const {
    return fail(&failure, "团队词典 " + server_, reason);
}

bool TeamDictionary::fail_from_server(Failure& failure) const {
    return fail_here(failure, message_of(connection_));
}

bool TeamDictionary::check_tables(Failure& failure) {
    const Result present(PQexec(connection_, "SELECT to_regclass('lexiro_format') IS NOT NULL,"
                                             " to_regclass('lexiro_purge') IS NOT NULL"));
    if (!succeeded(present))
        return fail_from_server(failure);
    if (std::string(PQgetvalue(present.get(), 0, 0)) != "t")
        return fail_here(failure, "数据库里没有团队词典，请先用 team-init 建立");
    has_purge_ = std::string(PQgetvalue(present.get(), 0, 1)) == "t";
    const Result format(PQexec(connection_, "SELECT format FROM lexiro_format"));
    if (!succeeded(format))
        return fail_from_server(failure);
    if (PQntuples(format.get()) != 1)
        return fail_here(failure, "lexiro_format 表不是本程序写的，不使用");
    if (std::string(PQgetvalue(format.get(), 0, 0)) != table_format)
        return fail_here(failure, std::string("表的格式是 ") + PQgetvalue(format.get(), 0, 0) +
                                      "，本程序只认得格式 " + table_format);
    return true;
}

bool TeamDictionary::init(bool& created, Failure& failure) {
    created = false;
    const Result present(PQexec(connection_, "SELECT to_regclass('lexiro_format') IS NOT NULL,"
                                             " to_regclass('lexiro_terms') IS NOT NULL"));
    if (!succeeded(present))
        return fail_from_server(failure);
    const bool has_format = std::string(PQgetvalue(present.get(), 0, 0)) == "t";
    const bool has_terms = std::string(PQgetvalue(present.get(), 0, 1)) == "t";
    if (has_format)
        return check_tables(failure) && stamp_changes(failure);
    if (has_terms)
        return fail_here(failure, "已有一张 lexiro_terms 表，不是本程序建的，没有改动");
    const Result begun(PQexec(connection_, "BEGIN"));
    const Result tables(PQexec(connection_, create_tables));
    const Result stamped(PQexec(connection_, stamp_function));
    // The team's identity tells a sync point of this dictionary from one of another.
    const Result format(run_with(connection_,
                                 "INSERT INTO lexiro_format VALUES ($1,"
                                 " md5(random()::text || clock_timestamp()::text))",
                                 table_format));
    if (!succeeded(begun) || !succeeded(tables) || !succeeded(stamped) || !succeeded(format)) {
        fail_from_server(failure);
        PQclear(PQexec(connection_, "ROLLBACK"));
        return false;
    }
    const Result committed(PQexec(connection_, "COMMIT"));
    if (!succeeded(committed))
        return fail_from_server(failure);
    created = true;
    return true;
}

bool TeamDictionary::stamp_changes(Failure& failure) {
    // Only the owner may replace the trigger; a member's team-init leaves it be.
    const Result owner(PQexec(connection_, "SELECT pg_has_role(tableowner, 'USAGE') FROM"
                                           " pg_tables WHERE tablename = 'lexiro_terms'"
                                           " AND schemaname = current_schema()"));
    if (!succeeded(owner))
        return fail_from_server(failure);
    if (PQntuples(owner.get()) != 1 || std::string(PQgetvalue(owner.get(), 0, 0)) != "t")
        return true;
    const bool made = succeeded(Result(PQexec(connection_, "BEGIN"))) &&
                      succeeded(Result(PQexec(connection_, stamp_function))) &&
                      succeeded(Result(PQexec(connection_, "COMMIT")));
    if (!made) {
        fail_from_server(failure);
        rollback();
    }
    return made;
}

bool TeamDictionary::grant(TeamRole role, const std::string& member, Failure& failure) {
    if (!check_tables(failure))
        return false;
    char* quoted = PQescapeIdentifier(connection_, member.c_str(), member.size());
    if (!quoted)
        return fail_from_server(failure);
    const std::string name = quoted;
    PQfreemem(quoted);
    // What each role may do; the trigger stamps every write and keeps tombstones to
    // the roles that may DELETE.
    std::string statements = "BEGIN;"
                             "GRANT SELECT ON lexiro_format, lexiro_terms TO " +
                             name + ";";
    if (role != TeamRole::reader)
        statements += "GRANT INSERT, UPDATE ON lexiro_terms TO " + name +
                      ";GRANT USAGE ON SEQUENCE lexiro_terms_position_seq TO " + name + ";";
    if (role == TeamRole::maintainer)
        statements += "GRANT DELETE ON lexiro_terms TO " + name + ";";
    statements += "COMMIT";
    if (!succeeded(Result(PQexec(connection_, statements.c_str())))) {
        fail_from_server(failure);
        rollback();
        return false;
    }
    return true;
}

bool TeamDictionary::read(std::vector<DictionaryEntry>& records, Failure& failure,
                          DictionaryText text) {
    return each_record(
        [&](std::string_view english, std::string_view chinese) {
            records.push_back({std::string(english), std::string(chinese)});
        },
        failure, text,
        // Room made once for every record and an eighth more for an import to add,
        // so ten million are never moved.
        [&](size_t count) { records.reserve(records.size() + count + count / 8); });
}

bool TeamDictionary::each_record(const DictionaryVisitor& take, Failure& failure,
                                 DictionaryText text, const std::function<void(size_t)>& counted) {
    if (!check_tables(failure))
        return false;
    // Counted and read in one snapshot.
    if (!succeeded(Result(PQexec(connection_, "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"))))
        return fail_from_server(failure);
    const auto abandon = [&] {
        fail_from_server(failure);
        rollback();
        return false;
    };
    if (counted) {
        const Result count(
            PQexec(connection_, "SELECT count(*) FROM lexiro_terms WHERE deleted_at IS NULL"));
        if (!succeeded(count))
            return abandon();
        counted(std::strtoull(PQgetvalue(count.get(), 0, 0), nullptr, 10));
    }
    // COPY streams the rows as they come, about twice as fast as a result set and
    // without holding every row twice.
    const Result copying(PQexec(connection_, "COPY (SELECT english, chinese FROM lexiro_terms"
                                             " WHERE deleted_at IS NULL ORDER BY position)"
                                             " TO STDOUT"));
    if (PQresultStatus(copying.get()) != PGRES_COPY_OUT)
        return abandon();
    const auto converted = [text](const std::string& utf8) {
        return text == DictionaryText::as_characters ? gb18030_characters_from_utf8(utf8)
                                                     : gbk_from_utf8(utf8);
    };
    std::string english;
    std::string chinese;
    char* row = nullptr;
    int length = 0;
    while ((length = PQgetCopyData(connection_, &row, 0)) > 0) {
        const std::string_view line(row, static_cast<size_t>(length));
        const size_t tab = line.find('\t');
        const bool whole = tab != std::string_view::npos && !line.empty() && line.back() == '\n' &&
                           read_copy_text(line.substr(0, tab), english) &&
                           read_copy_text(line.substr(tab + 1, line.size() - tab - 2), chinese);
        PQfreemem(row);
        if (!whole)
            return fail_here(failure, "服务器送来的行无法读懂");
        take(converted(english), converted(chinese));
    }
    if (length == -2 || !succeeded(Result(PQgetResult(connection_))))
        return abandon();
    return succeeded(Result(PQexec(connection_, "COMMIT"))) || fail_from_server(failure);
}

bool TeamDictionary::copy_in(const char* command, size_t rows,
                             const std::function<void(size_t, std::string&)>& row) {
    const Result copying(PQexec(connection_, command));
    if (PQresultStatus(copying.get()) != PGRES_COPY_IN)
        return false;
    std::string block;
    for (size_t i = 0; i < rows; ++i) {
        row(i, block);
        block += '\n';
        if (block.size() >= (1 << 16) || i + 1 == rows) {
            if (PQputCopyData(connection_, block.data(), static_cast<int>(block.size())) != 1)
                return false;
            block.clear();
        }
    }
    return PQputCopyEnd(connection_, nullptr) == 1 && succeeded(Result(PQgetResult(connection_)));
}

bool TeamDictionary::add_missing(const std::vector<DictionaryEntry>& records, size_t from,
                                 long& added, Failure& failure) {
    added = 0;
    if (from >= records.size())
        return true;
    if (!check_tables(failure))
        return false;
    const auto abandon = [&] {
        if (failure.reason.empty())
            fail_from_server(failure);
        PQclear(PQexec(connection_, "ROLLBACK"));
        return false;
    };
    // Through a table of the session's own by COPY: one round trip for any number.
    if (!succeeded(Result(PQexec(connection_, "BEGIN"))) || !take_write_lock(failure) ||
        !succeeded(Result(PQexec(connection_, "CREATE TEMP TABLE lexiro_incoming"
                                              " (n bigserial, english text, chinese text)"
                                              " ON COMMIT DROP"))))
        return abandon();
    const bool copied = copy_in("COPY lexiro_incoming (english, chinese) FROM STDIN",
                                records.size() - from, [&](size_t i, std::string& row) {
                                    const DictionaryEntry& record = records[from + i];
                                    append_copy_text(row, utf8_from_gbk(record.english));
                                    row += '\t';
                                    append_copy_text(row, utf8_from_gbk(record.chinese));
                                });
    if (!copied)
        return abandon();
    const Result inserted(PQexec(
        connection_, "INSERT INTO lexiro_terms (english, chinese)"
                     " SELECT english, chinese FROM"
                     " (SELECT DISTINCT ON (english) n, english, chinese FROM lexiro_incoming"
                     "  ORDER BY english, n) AS first ORDER BY n"
                     " ON CONFLICT (english) WHERE deleted_at IS NULL DO NOTHING"));
    if (!succeeded(inserted))
        return abandon();
    const Result committed(PQexec(connection_, "COMMIT"));
    if (!succeeded(committed))
        return fail_from_server(failure);
    added = std::atol(PQcmdTuples(inserted.get()));
    // After a bulk load the planner knows nothing of the rows until autovacuum
    // comes by, and would sort every term for the next reader; a role that does not
    // own the table gets a warning, not an error, and the reader waits for autovacuum.
    if (added >= bulk_load)
        PQclear(PQexec(connection_, "ANALYZE lexiro_terms"));
    return true;
}

bool TeamDictionary::rights_and_team(TeamRights& rights, std::string& team, Failure& failure) {
    if (!check_tables(failure))
        return false;
    const Result asked(PQexec(connection_, "SELECT has_table_privilege('lexiro_terms', 'INSERT'),"
                                           " has_table_privilege('lexiro_terms', 'UPDATE'),"
                                           " has_table_privilege('lexiro_terms', 'DELETE'),"
                                           " (SELECT team FROM lexiro_format)"));
    if (!succeeded(asked))
        return fail_from_server(failure);
    const auto yes = [&](int column) {
        return std::string(PQgetvalue(asked.get(), 0, column)) == "t";
    };
    rights = {yes(0), yes(1), yes(2)};
    // A role that cannot take the write lock writes nothing: a change outside it
    // could become visible after a later revision and be missed by a sync.
    if (!rights.can_write())
        rights = {};
    team = PQgetvalue(asked.get(), 0, 3);
    return true;
}

bool TeamDictionary::pull(int64_t since, std::vector<TermChange>& changes, int64_t& head,
                          int64_t& purged, Failure& failure) {
    changes.clear();
    if (holding_) {
        // Nobody else writes while the lock is held: the reads see one state.
        const bool read = changes_since(since, changes, failure) && head_revision(head, failure) &&
                          purge_horizon(purged, failure);
        if (!read) {
            if (failure.reason.empty())
                fail_from_server(failure);
            rollback();
        }
        return read;
    }
    // One snapshot for every question, so the head is what the changes reach and the
    // purge horizon what they lack.
    const bool read =
        succeeded(Result(PQexec(connection_, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"))) &&
        changes_since(since, changes, failure) && head_revision(head, failure) &&
        purge_horizon(purged, failure) && succeeded(Result(PQexec(connection_, "COMMIT")));
    if (!read) {
        if (failure.reason.empty())
            fail_from_server(failure);
        rollback();
    }
    return read;
}

bool TeamDictionary::push_if_unmoved(int64_t head, const std::vector<TermChange>& changes,
                                     bool& moved, int64_t& new_head, Failure& failure) {
    moved = false;
    new_head = head;
    const auto abandon = [&] {
        if (failure.reason.empty())
            fail_from_server(failure);
        rollback();
        return false;
    };
    if (changes.empty()) {
        if (holding_)
            rollback();
        return true;
    }
    if (!holding_ &&
        (!succeeded(Result(PQexec(connection_, "BEGIN"))) || !take_write_lock(failure)))
        return abandon();
    holding_ = false;
    int64_t now = 0;
    if (!head_revision(now, failure))
        return abandon();
    if (now != head) {
        moved = true;
        rollback();
        return true;
    }
    if (!push(changes, failure) || !head_revision(new_head, failure) ||
        !succeeded(Result(PQexec(connection_, "COMMIT"))))
        return abandon();
    return true;
}

bool TeamDictionary::live_terms(int64_t& count, Failure& failure) {
    const Result counted(
        PQexec(connection_, "SELECT count(*) FROM lexiro_terms WHERE deleted_at IS NULL"));
    if (!succeeded(counted))
        return fail_from_server(failure);
    count = std::atoll(PQgetvalue(counted.get(), 0, 0));
    return true;
}

bool TeamDictionary::take_write_lock(Failure& failure) {
    const Result locked(PQexec(connection_, lock_for_writing));
    if (succeeded(locked))
        return true;
    const char* state = PQresultErrorField(locked.get(), PG_DIAG_SQLSTATE);
    if (state && std::string(state) == lock_not_available)
        return fail_here(failure, "团队词典正忙：另一位成员正在写入，等了 " +
                                      std::to_string(lock_wait_seconds) +
                                      " 秒仍未轮到；两边都没有改动，请稍后再同步一次");
    return fail_from_server(failure);
}

bool TeamDictionary::changes_since(int64_t revision, std::vector<TermChange>& changes,
                                   Failure& failure) {
    const std::string since = std::to_string(revision);
    const char* values[] = {since.c_str()};
    // A term's deleted records stay as tombstones beside its one live record: the
    // live one is its state. Only a term deleted since can have more records than
    // one, so only those are matched up; a first sync of millions keeps no table of
    // them all.
    constexpr size_t not_yet = static_cast<size_t>(-1);
    std::unordered_map<std::string, size_t> tombstoned; // UTF-8 英文 -> its change
    {
        const Result rows(run_with(connection_,
                                   "SELECT DISTINCT english FROM lexiro_terms"
                                   " WHERE revision > $1 AND deleted_at IS NOT NULL",
                                   since.c_str()));
        if (!succeeded(rows))
            return fail_from_server(failure);
        for (int row = 0; row < PQntuples(rows.get()); ++row)
            tombstoned.emplace(PQgetvalue(rows.get(), row, 0), not_yet);
    }
    // Room made once: a list that doubles as it grows holds one and a half of itself
    // at the last move, a gigabyte at ten million terms.
    {
        const Result count(run_with(
            connection_, "SELECT count(*) FROM lexiro_terms WHERE revision > $1", since.c_str()));
        if (!succeeded(count))
            return fail_from_server(failure);
        changes.reserve(std::strtoull(PQgetvalue(count.get(), 0, 0), nullptr, 10));
    }
    // Row by row, so the server's answer is never held whole beside the changes.
    if (!PQsendQueryParams(connection_,
                           "SELECT english, chinese, deleted_at IS NOT NULL"
                           " FROM lexiro_terms WHERE revision > $1 ORDER BY position",
                           1, nullptr, values, nullptr, nullptr, 0) ||
        !PQsetSingleRowMode(connection_))
        return fail_from_server(failure);
    bool read = true;
    for (Result row(PQgetResult(connection_)); row; row.reset(PQgetResult(connection_))) {
        if (PQresultStatus(row.get()) != PGRES_SINGLE_TUPLE) {
            read = read && succeeded(row);
            continue;
        }
        const char* english = PQgetvalue(row.get(), 0, 0);
        TermChange change{gbk_from_utf8(english), gbk_from_utf8(PQgetvalue(row.get(), 0, 1)),
                          PQgetvalue(row.get(), 0, 2)[0] == 't'};
        const auto place = tombstoned.find(english);
        if (place == tombstoned.end()) {
            changes.push_back(std::move(change));
        } else if (place->second == not_yet) {
            place->second = changes.size();
            changes.push_back(std::move(change));
        } else if (!change.deleted) {
            changes[place->second] = std::move(change);
        }
    }
    return read || fail_from_server(failure);
}

bool TeamDictionary::push(const std::vector<TermChange>& changes, Failure& failure) {
    if (changes.empty())
        return true;
    const bool copied =
        succeeded(Result(PQexec(connection_, "CREATE TEMP TABLE lexiro_push"
                                             " (n bigserial, english text, chinese text,"
                                             " deleted boolean) ON COMMIT DROP"))) &&
        copy_in("COPY lexiro_push (english, chinese, deleted) FROM STDIN", changes.size(),
                [&](size_t i, std::string& row) {
                    append_copy_text(row, utf8_from_gbk(changes[i].english));
                    row += '\t';
                    append_copy_text(row, utf8_from_gbk(changes[i].chinese));
                    row += changes[i].deleted ? "\tt" : "\tf";
                });
    if (!copied)
        return fail_from_server(failure);
    const char* const statements[] = {
        "UPDATE lexiro_terms t SET chinese = p.chinese FROM lexiro_push p"
        " WHERE t.english = p.english AND t.deleted_at IS NULL AND NOT p.deleted"
        " AND t.chinese <> p.chinese",
        "UPDATE lexiro_terms t SET deleted_at = now() FROM lexiro_push p"
        " WHERE t.english = p.english AND t.deleted_at IS NULL AND p.deleted",
        "INSERT INTO lexiro_terms (english, chinese) SELECT english, chinese FROM lexiro_push"
        " WHERE NOT deleted ORDER BY n ON CONFLICT (english) WHERE deleted_at IS NULL DO NOTHING",
    };
    for (const char* statement : statements)
        if (!succeeded(Result(PQexec(connection_, statement))))
            return fail_from_server(failure);
    return true;
}

bool TeamDictionary::head_revision(int64_t& head, Failure& failure) {
    // A purge may remove the newest rows; the head never goes back for it.
    const Result newest(PQexec(connection_, has_purge_
                                                ? "SELECT greatest(coalesce(max(revision), 0),"
                                                  " (SELECT max(through) FROM lexiro_purge))"
                                                  " FROM lexiro_terms"
                                                : "SELECT coalesce(max(revision), 0)"
                                                  " FROM lexiro_terms"));
    if (!succeeded(newest))
        return fail_from_server(failure);
    head = std::atoll(PQgetvalue(newest.get(), 0, 0));
    return true;
}

bool TeamDictionary::purge_horizon(int64_t& purged, Failure& failure) {
    purged = 0;
    if (!has_purge_)
        return true;
    const Result through(PQexec(connection_, "SELECT coalesce(max(through), 0) FROM lexiro_purge"));
    if (!succeeded(through))
        return fail_from_server(failure);
    purged = std::atoll(PQgetvalue(through.get(), 0, 0));
    return true;
}

bool TeamDictionary::purge(int days, long& purged, Failure& failure) {
    purged = 0;
    if (!check_tables(failure))
        return false;
    if (!has_purge_)
        return fail_here(failure, "团队词典建得较早，还不能清理；请表的所有者先运行一次 team-init");
    const Result removed(run_with(connection_,
                                  "DELETE FROM lexiro_terms WHERE deleted_at IS NOT NULL"
                                  " AND deleted_at < now() - make_interval(days => $1::int)",
                                  std::to_string(days).c_str()));
    if (!succeeded(removed))
        return fail_from_server(failure);
    purged = std::atol(PQcmdTuples(removed.get()));
    return true;
}

void TeamDictionary::rollback() {
    PQclear(PQexec(connection_, "ROLLBACK"));
    holding_ = false;
}

bool TeamDictionary::hold_write_lock(Failure& failure) {
    if (!check_tables(failure))
        return false;
    if (!succeeded(Result(PQexec(connection_, "BEGIN"))) || !take_write_lock(failure)) {
        if (failure.reason.empty())
            fail_from_server(failure);
        rollback();
        return false;
    }
    holding_ = true;
    return true;
}

bool sync_with_team(const std::string& local_path, const std::string& uri,
                    const SyncOptions& options, SyncOutcome& outcome, Failure& failure) {
    const std::unique_ptr<TeamDictionary> team = TeamDictionary::connect(uri, failure);
    return team && sync_with_store(local_path, *team, options, outcome, failure);
}
