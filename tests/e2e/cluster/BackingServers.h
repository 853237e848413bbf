#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace server::e2e {

// A real PostgreSQL server from the machine's packages in a temporary folder, on a free port
// of 127.0.0.1, with its socket in that folder; stopped and removed with the object. As root
// it runs as the unprivileged user `nobody`, since postgres refuses to run as root.
class PostgresServer {
  public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // initdb, start, wait (bounded) until it answers; false with `problem()` set on failure.
    bool start();
    void stop();
    // A fresh, empty database and the libpq connection string that reaches it.
    std::string createDatabase(const std::string& name);
    std::string conninfo(const std::string& database) const;
    unsigned short port() const { return port_; }
    const std::string& problem() const { return problem_; }

  private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
    std::string problem_;
};

// A real redis-server on a free port of 127.0.0.1, without persistence, in a temporary folder.
class RedisServer {
  public:
    RedisServer();
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    bool start();
    void stop();
    unsigned short port() const { return port_; }
    const std::string& problem() const { return problem_; }

  private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
    std::string problem_;
};

unsigned short freeLoopbackPort();

}  // namespace server::e2e
