#pragma once

#include <rapidjson/document.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace server::e2e {

// One event the server sent: the envelope opened and parsed.
struct ServerEvent {
    std::string code;
    bool err = false;
    std::shared_ptr<rapidjson::Document> document;

    const rapidjson::Value& data() const;
    // Shortcuts into "data" (or the top level for "msg"); empty or -1 when missing.
    std::string text(const char* key) const;
    long long number(const char* key) const;
    std::string msg() const;
};

// A scripted game client on protocol/: Engine.IO over a WebSocket straight away, the
// namespace "/", and the sealed "req" / "res" envelopes. Its own I/O thread answers the
// server's pings; events wait in a queue for the test.
class WireClient {
  public:
    using Fields = std::map<std::string, std::string>;
    static constexpr std::chrono::seconds kPatience{30};

    // `fromAddress`: the local address to connect from (127.0.0.2 and so on), empty for any.
    WireClient(unsigned short port, std::string cipherKey, const std::string& fromAddress = "");
    ~WireClient();
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    // True once the namespace is joined.
    bool connected() const;
    // Sends {"en": code, "data": dataJson}; dataJson is already JSON text.
    void request(const std::string& code, const std::string& dataJson);
    // The same with a flat object of string values, as the game writes them.
    void request(const std::string& code, const Fields& fields);
    // Sends a raw WebSocket text frame (for bad input).
    void sendFrame(const std::string& frame);

    // The first queued (or arriving) event with this code that `accept` takes; the events
    // before it stay queued. nullopt when none came within the limit.
    std::optional<ServerEvent> waitFor(const std::string& code,
                                       std::function<bool(const ServerEvent&)> accept = {},
                                       std::chrono::milliseconds limit = kPatience);
    // Whether an event with this code is queued now (no waiting), and how many are.
    bool has(const std::string& code);
    std::size_t count(const std::string& code);
    // True once the server closed the connection (bounded wait).
    bool waitClosed(std::chrono::milliseconds limit = kPatience);
    void close();

    // The guest sign-up as the game sends it, with the guest secret an earlier sign-up of the
    // device was issued (kept for the whole test program); the answer.
    std::optional<ServerEvent> signUp(const std::string& deviceId, const std::string& name,
                                      const std::string& accessKey, const std::string& version);
    // The same presenting `secret` ("" for none), whatever the device was issued.
    std::optional<ServerEvent> signUpPresenting(const std::string& deviceId,
                                                const std::string& name,
                                                const std::string& accessKey,
                                                const std::string& version,
                                                const std::string& secret);
    std::string userId;  // set by a successful signUp

  private:
    struct Core;
    std::shared_ptr<Core> core_;
    std::string cipherKey_;
    std::thread thread_;
};

// The request fields of "JR" as the lobby sends them for a public table.
std::string quickMatchRequest(int seats, int turnMs, const std::string& fee);
// "CR" for a friends' room with a code prefix.
std::string createRoomRequest(int seats, int turnMs, const std::string& fee,
                              const std::string& prefix);

}  // namespace server::e2e
