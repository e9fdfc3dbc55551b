#pragma once
// A PostgreSQL server of a test's own: a fresh cluster in a temporary directory,
// listening on a Unix socket there and on no TCP port, trusting local connections.
// The server refuses to run as root, so a test running as root runs it as the user
// nobody. Stopped and removed when the object goes.

#include <string>
#include <vector>

class PostgresServer {
public:
    PostgresServer() = default;
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Whether initdb and pg_ctl are installed (/usr/lib/postgresql/VERSION/bin).
    static bool available();
    // Makes the cluster and starts the server; false with what went wrong.
    bool start(std::string& why);
    // Stops the server at once, as a crash or a shut-down machine would; start()
    // is not needed again for the files to be removed.
    void stop();
    // A database of that name, made empty; false with the reason.
    bool create_database(const std::string& name, std::string& why);
    // A new empty database with a name of its own ("test1", "test2", ...).
    bool create_fresh_database(std::string& name, std::string& why);
    // The libpq URI of a database on this server, as `user` (the server's own
    // superuser when empty).
    std::string uri(const std::string& database, const std::string& user = {}) const;
    // Runs SQL as the superuser in that database; false with the server's message.
    bool run_sql(const std::string& database, const std::string& sql, std::string& why);

private:
    bool run_as_server_user(const std::vector<std::string>& arguments, std::string& output);

    std::string directory_;
    std::string bin_;
    std::string user_;
    bool running_ = false;
    int databases_ = 0;
};

// One server for a whole test program, started at the first call and stopped when
// the program ends. Null when PostgreSQL is not installed (`why` empty) or the
// server could not start (`why` says why).
PostgresServer* shared_postgres_server(std::string& why);
