#include "postgres_server.h"

#include <libpq-fe.h>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uid_t nobody = 65534;

// The bin directory of the newest PostgreSQL installed, or empty.
std::string postgres_bin() {
    std::vector<std::string> versions;
    if (DIR* directory = ::opendir("/usr/lib/postgresql")) {
        while (const dirent* entry = ::readdir(directory))
            if (entry->d_name[0] != '.')
                versions.emplace_back(entry->d_name);
        ::closedir(directory);
    }
    std::sort(versions.begin(), versions.end(), [](const std::string& a, const std::string& b) {
        return std::atoi(a.c_str()) < std::atoi(b.c_str());
    });
    for (auto version = versions.rbegin(); version != versions.rend(); ++version) {
        const std::string bin = "/usr/lib/postgresql/" + *version + "/bin";
        if (::access((bin + "/initdb").c_str(), X_OK) == 0 &&
            ::access((bin + "/pg_ctl").c_str(), X_OK) == 0)
            return bin;
    }
    return {};
}

} // namespace

bool PostgresServer::available() {
    return !postgres_bin().empty();
}

PostgresServer::~PostgresServer() {
    stop();
    if (!directory_.empty()) {
        const std::string command = "rm -rf '" + directory_ + "'";
        [[maybe_unused]] const int ignored = std::system(command.c_str());
    }
}

// The output goes to a file, not a pipe: the server pg_ctl starts keeps its
// parent's descriptors, so a pipe would never reach its end.
bool PostgresServer::run_as_server_user(const std::vector<std::string>& arguments,
                                        std::string& output) {
    const std::string output_path = directory_ + "/command.out";
    const int output_file = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output_file < 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(output_file);
        return false;
    }
    if (child == 0) {
        ::dup2(output_file, STDOUT_FILENO);
        ::dup2(output_file, STDERR_FILENO);
        ::close(output_file);
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output_file);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (FILE* written = std::fopen(output_path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, written)) > 0;)
            output.append(buffer, n);
        std::fclose(written);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PostgresServer::start(std::string& why) {
    bin_ = postgres_bin();
    if (bin_.empty()) {
        why = "PostgreSQL is not installed";
        return false;
    }
    char name[] = "/tmp/lexiro-pg-XXXXXX";
    if (!::mkdtemp(name)) {
        why = "no temporary directory";
        return false;
    }
    directory_ = name;
    if (::geteuid() == 0 && ::chown(directory_.c_str(), nobody, nobody) != 0) {
        why = "cannot give the directory to nobody";
        return false;
    }
    const passwd* account = ::getpwuid(::geteuid() == 0 ? nobody : ::geteuid());
    user_ = account ? account->pw_name : "postgres";
    std::string output;
    if (!run_as_server_user({bin_ + "/initdb", "-D", directory_ + "/data", "-A", "trust", "-U",
                             user_, "-E", "UTF8", "--no-sync"},
                            output)) {
        why = "initdb failed: " + output;
        return false;
    }
    if (!run_as_server_user({bin_ + "/pg_ctl", "-D", directory_ + "/data", "-l",
                             directory_ + "/server.log", "-w", "-o",
                             "-k " + directory_ + " -c listen_addresses= -F", "start"},
                            output)) {
        why = "pg_ctl start failed: " + output;
        return false;
    }
    running_ = true;
    return true;
}

void PostgresServer::stop() {
    if (!running_)
        return;
    std::string output;
    run_as_server_user(
        {bin_ + "/pg_ctl", "-D", directory_ + "/data", "-m", "immediate", "-w", "stop"}, output);
    running_ = false;
}

std::string PostgresServer::uri(const std::string& database, const std::string& user) const {
    return "postgresql://" + (user.empty() ? user_ : user) + "@/" + database +
           "?host=" + directory_;
}

bool PostgresServer::run_sql(const std::string& database, const std::string& sql,
                             std::string& why) {
    PGconn* connection = PQconnectdb(uri(database).c_str());
    bool done = PQstatus(connection) == CONNECTION_OK;
    if (done) {
        PGresult* result = PQexec(connection, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        PQclear(result);
    }
    if (!done)
        why = PQerrorMessage(connection);
    PQfinish(connection);
    return done;
}

bool PostgresServer::create_database(const std::string& name, std::string& why) {
    return run_sql("postgres", "CREATE DATABASE \"" + name + "\"", why);
}

bool PostgresServer::create_fresh_database(std::string& name, std::string& why) {
    name = "test" + std::to_string(++databases_);
    return create_database(name, why);
}

PostgresServer* shared_postgres_server(std::string& why) {
    static std::unique_ptr<PostgresServer> server;
    static std::string failure;
    static bool tried = false;
    if (!tried && PostgresServer::available()) {
        tried = true;
        server = std::make_unique<PostgresServer>();
        if (!server->start(failure))
            server.reset();
    }
    why = failure;
    return server.get();
}
