#include "team_dictionary.h"

#include "gbk_codec.h"

#include <libpq-fe.h>

#include <memory>

namespace {

// The format of the tables; a later program that changes them raises it.
constexpr const char* table_format = "1";

const char* const create_tables =
    "CREATE TABLE lexiro_format (format integer NOT NULL);"
    "CREATE TABLE lexiro_terms ("
    " position bigserial PRIMARY KEY,"
    " english text NOT NULL,"
    " chinese text NOT NULL,"
    " changed_by text NOT NULL DEFAULT current_user,"
    " changed_at timestamptz NOT NULL DEFAULT now(),"
    " deleted_at timestamptz);"
    // One live record a term: what a writer that comes second cannot add again.
    "CREATE UNIQUE INDEX lexiro_terms_live_english ON lexiro_terms (english)"
    " WHERE deleted_at IS NULL;"
    "CREATE INDEX lexiro_terms_changed_at ON lexiro_terms (changed_at);";

struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

bool succeeded(const Result& result) {
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The libpq message without its trailing line break.
std::string message_of(PGconn* connection) {
    std::string message = PQerrorMessage(connection);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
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

// A value for COPY's text format: the four bytes it gives meaning escaped.
void append_copy_value(std::string& row, const std::string& value) {
    for (const char c : value) {
        switch (c) {
        case '\\':
            row += "\\\\";
            break;
        case '\t':
            row += "\\t";
            break;
        case '\n':
            row += "\\n";
            break;
        case '\r':
            row += "\\r";
            break;
        default:
            row += c;
        }
    }
}

} // namespace

TeamDictionary::TeamDictionary(PGconn* connection)
    : connection_(connection), server_(server_name(connection)) {}

TeamDictionary::~TeamDictionary() {
    PQfinish(connection_);
}

std::unique_ptr<TeamDictionary> TeamDictionary::connect(const std::string& uri, Failure& failure) {
    // The URI itself may hold a password: messages name the server as libpq parsed it.
    PGconn* connection = PQconnectdb(uri.c_str());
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
    const Result present(PQexec(connection_, "SELECT to_regclass('lexiro_format') IS NOT NULL"));
    if (!succeeded(present))
        return fail_from_server(failure);
    if (std::string(PQgetvalue(present.get(), 0, 0)) != "t")
        return fail_here(failure, "数据库里没有团队词典，请先用 team-init 建立");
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
        return check_tables(failure);
    if (has_terms)
        return fail_here(failure, "已有一张 lexiro_terms 表，不是本程序建的，没有改动");
    const Result begun(PQexec(connection_, "BEGIN"));
    const Result tables(PQexec(connection_, create_tables));
    const char* values[] = {table_format};
    const Result format(PQexecParams(connection_, "INSERT INTO lexiro_format VALUES ($1)", 1,
                                     nullptr, values, nullptr, nullptr, 0));
    if (!succeeded(begun) || !succeeded(tables) || !succeeded(format)) {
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

bool TeamDictionary::read(std::vector<DictionaryEntry>& records, Failure& failure) {
    if (!check_tables(failure))
        return false;
    const Result rows(PQexec(connection_, "SELECT english, chinese FROM lexiro_terms"
                                          " WHERE deleted_at IS NULL ORDER BY position"));
    if (!succeeded(rows))
        return fail_from_server(failure);
    const int count = PQntuples(rows.get());
    records.reserve(records.size() + static_cast<size_t>(count));
    for (int row = 0; row < count; ++row)
        records.push_back({gbk_from_utf8(PQgetvalue(rows.get(), row, 0)),
                           gbk_from_utf8(PQgetvalue(rows.get(), row, 1))});
    return true;
}

bool TeamDictionary::add_missing(const std::vector<DictionaryEntry>& records, long& added,
                                 Failure& failure) {
    added = 0;
    if (records.empty())
        return true;
    if (!check_tables(failure))
        return false;
    const auto abandon = [&] {
        fail_from_server(failure);
        PQclear(PQexec(connection_, "ROLLBACK"));
        return false;
    };
    // Through a table of the session's own by COPY: one round trip for any number.
    if (!succeeded(Result(PQexec(connection_, "BEGIN"))) ||
        !succeeded(Result(PQexec(connection_, "CREATE TEMP TABLE lexiro_incoming"
                                              " (n bigserial, english text, chinese text)"
                                              " ON COMMIT DROP"))))
        return abandon();
    const Result copying(PQexec(connection_, "COPY lexiro_incoming (english, chinese) FROM STDIN"));
    if (PQresultStatus(copying.get()) != PGRES_COPY_IN)
        return abandon();
    std::string block;
    for (const DictionaryEntry& record : records) {
        append_copy_value(block, utf8_from_gbk(record.english));
        block += '\t';
        append_copy_value(block, utf8_from_gbk(record.chinese));
        block += '\n';
        if (block.size() >= (1 << 16) || &record == &records.back()) {
            if (PQputCopyData(connection_, block.data(), static_cast<int>(block.size())) != 1)
                return abandon();
            block.clear();
        }
    }
    if (PQputCopyEnd(connection_, nullptr) != 1 || !succeeded(Result(PQgetResult(connection_))))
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
    return true;
}
