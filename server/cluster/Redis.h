#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

struct redisContext;

namespace server::redis {

// One reply, copied out of hiredis.
struct Reply {
    enum class Kind { nil, text, integer, array, status, error, failed };
    Kind kind = Kind::failed;
    std::string text;  // text, status and error replies
    long long integer = 0;
    std::vector<Reply> elements;

    bool ok() const { return kind != Kind::error && kind != Kind::failed; }
};

// A blocking connection to one Redis server, safe to share between threads (one command at a
// time). Arguments are sent as binary-safe strings, never formatted into a command line. A
// dropped connection is made again at the next command.
class Connection {
  public:
    Connection(std::string host, unsigned short port, std::chrono::milliseconds timeout);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects now.
    engine::Result<void> connect();
    Reply command(const std::vector<std::string>& arguments);

    // For the subscriber: SUBSCRIBE, then blocking reads of its messages (no timeout).
    bool subscribe(const std::vector<std::string>& channels);
    // The next published message's payload; nullopt when the connection failed.
    std::optional<std::string> nextMessage();
    // Unblocks a thread waiting in nextMessage (from another thread).
    void shutdown();

  private:
    bool ensure();

    const std::string host_;
    const unsigned short port_;
    const std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    redisContext* context_ = nullptr;
};

}  // namespace server::redis
