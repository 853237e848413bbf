/*
 * Starts and stops throwaway PostgreSQL and Redis servers for end-to-end tests. Each object owns a
 * fresh temporary folder, a free loopback port and one child process, and its destructor stops the
 * child before deleting the folder. start() forks the server with its output in a log, then polls
 * until it is ready, has exited or has run out of time. On failure problem_ gets the log's text. A
 * positive pid_ means there is a child to stop and reap, and -1 means it is already gone.
 */
#include "BackingServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace server::e2e {

namespace {

// Debian keeps each major version's programs apart; the newest one installed is used.
std::string postgresBin() {
    std::string best;
    int bestVersion = -1;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
        // Versions compare as numbers, so 15 beats 9, which a comparison of the names would get
        // wrong. A name that is not a number counts as 0.
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && std::filesystem::exists(entry.path() / "bin" / "postgres")) {
            bestVersion = version;
            best = (entry.path() / "bin").string();
        }
    }
    // With nothing found, this path goes to execv. If it does not exist either, the child exits
    // with 127 and start() reports the failure.
    return best.empty() ? "/usr/lib/postgresql/15/bin" : best;
}
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

std::atomic<int> folders{0};

std::filesystem::path freshFolder(const char* kind) {
    // The process id keeps parallel test runs apart and the counter keeps folders within one run
    // apart. The removal below clears what an earlier process with the same id may have left.
    auto folder = std::filesystem::temp_directory_path() /
                  (std::string("quadrazo-") + kind + "-" + std::to_string(::getpid()) + "-" +
                   std::to_string(folders++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so it runs at least once and gets a last try after
    // the final sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Runs `argv` with its output in `log`, as `nobody` when we are root; returns the child's pid.
pid_t spawn(const std::vector<std::string>& argv, const std::filesystem::path& log,
            bool unprivileged) {
    // The parent returns here, with -1 if the fork failed. Everything below runs in the child and
    // ends in execv or _exit.
    pid_t pid = fork();
    if (pid != 0) return pid;
    // Opened before the privileges are dropped, so the child needs no right to the file itself.
    // Appending keeps the output of initdb and of the server in one log.
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    // A process group of its own keeps a Ctrl-C in the terminal from reaching the server directly,
    // so the test decides when it stops.
    setpgid(0, 0);
    if (unprivileged && geteuid() == 0) {
        // The groups go first, because after setuid the process would no longer be allowed to
        // change them. If any step fails, the child exits rather than run the server as root.
        if (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0) _exit(126);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv must begin with a full path and must not be empty.
    execv(args[0], args.data());
    // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(127);
}

// Returns the exit code, or 128 plus the signal number for a child ended by a signal, such as 130
// for SIGINT (2). A child that outlasts the limit is killed, reaped and reported as -1.
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit)) {
        ::kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void giveToNobody(const std::filesystem::path& folder) {
    // Only root can give files away. Without root the servers run as the current user, who owns
    // the folder already.
    if (geteuid() != 0) return;
    if (chown(folder.c_str(), kNobody, kNogroup) != 0) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (chown(entry.path().c_str(), kNobody, kNogroup) != 0) return;
}

}  // namespace

unsigned short freeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back. The socket is
    // closed again so that the server can bind the port. If either call fails, the result is 0.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    unsigned short port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

PostgresServer::PostgresServer() : folder_(freshFolder("postgres")) {}

PostgresServer::~PostgresServer() {
    // The server must be gone before its folder is. The error overload below keeps a failed
    // removal from throwing out of the destructor.
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool PostgresServer::start() {
    const auto data = folder_ / "data";
    const auto log = folder_ / "postgres.log";
    // PostgreSQL refuses to run as root, so under root both programs run as nobody, who must be
    // able to write here.
    giveToNobody(folder_);
    pid_t init = spawn({postgresBin() + "/initdb", "-D", data.string(), "-U", "quadrazo", "-A",
                        "trust", "--no-sync", "-E", "UTF8", "--locale=C"},
                       log, true);
    // The data folder has to be complete before the server starts on it, so this waits for initdb
    // to end and takes anything but 0 as failure.
    if (waitExit(init, std::chrono::minutes(3)) != 0) {
        problem_ = "initdb failed: " + readWhole(log);
        return false;
    }
    port_ = freeLoopbackPort();
    // fsync off: the tests kill quadrazo-server nodes, never the database machine.
    pid_ = spawn({postgresBin() + "/postgres", "-D", data.string(), "-p", std::to_string(port_),
                  "-k", folder_.string(), "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off",
                  "-c", "max_connections=100"},
                 log, true);
    std::string info = conninfo("postgres");
    bool up = waitUntil(
        [&] {
            int status = 0;
            // A server that has died also ends the wait, instead of using up the two minutes.
            // waitpid has reaped it, so pid_ becomes -1 and the check after the wait tells this
            // case from success.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            return PQping(info.c_str()) == PQPING_OK;
        },
        std::chrono::minutes(2));
    if (!up || pid_ < 0) {
        problem_ = "postgres did not start: " + readWhole(log);
        // Ends a server that is running but never became ready. If it has already exited, pid_ is
        // -1 and this does nothing.
        stop();
        return false;
    }
    return true;
}

void PostgresServer::stop() {
    // The guard matters beyond saving work: kill with -1 would signal every process this user may
    // signal, and with 0 the test's own group.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGINT);  // fast shutdown
    // A server still running after 60 seconds is killed by waitExit, so no child is left behind.
    waitExit(pid_, std::chrono::seconds(60));
    pid_ = -1;
}

std::string PostgresServer::conninfo(const std::string& database) const {
    // No password is needed because initdb set up trust authentication. The port is known once
    // start() has chosen it.
    return "host=127.0.0.1 port=" + std::to_string(port_) + " user=quadrazo dbname=" + database;
}

std::string PostgresServer::createDatabase(const std::string& name) {
    // A new database is created over a connection to an existing one, and initdb always makes
    // "postgres". A failed connection still returns an object, and the query on it then fails, so
    // both errors take the same path.
    PGconn* conn = PQconnectdb(conninfo("postgres").c_str());
    std::string sql = "CREATE DATABASE " + name;  // test-chosen names only
    PGresult* result = PQexec(conn, sql.c_str());
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    if (!ok) problem_ = PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
    return ok ? conninfo(name) : "";
}

RedisServer::RedisServer() : folder_(freshFolder("redis")) {}

RedisServer::~RedisServer() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool RedisServer::start() {
    port_ = freeLoopbackPort();
    const auto log = folder_ / "redis.log";
    // Under root the server runs as nobody and uses this folder as its working directory.
    giveToNobody(folder_);
    pid_ =
        spawn({"/usr/bin/redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1",
               "--dir", folder_.string(), "--save", "", "--appendonly", "no", "--daemonize", "no"},
              log, true);
    bool up = waitUntil(
        [&] {
            int status = 0;
            // As with PostgreSQL, an early exit ends the wait and is marked by pid_ = -1.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            // Redis logs this line once it is listening, so reading the log takes the place of a
            // client connection.
            return readWhole(log).find("Ready to accept connections") != std::string::npos;
        },
        std::chrono::minutes(1));
    if (!up || pid_ < 0) {
        problem_ = "redis-server did not start: " + readWhole(log);
        stop();
        return false;
    }
    return true;
}

void RedisServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // After SIGTERM the server has 30 seconds to leave before waitExit kills it. The pid is then
    // cleared, so a second stop() does nothing.
    waitExit(pid_, std::chrono::seconds(30));
    pid_ = -1;
}

}  // namespace server::e2e
