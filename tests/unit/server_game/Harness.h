#pragma once

#include <picojson.h>

#include <boost/asio/io_context.hpp>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "MemoryStore.h"
#include "server/game/GameService.h"

namespace server::testing {

// One "res" event as a client would read it.
struct Received {
    ConnectionId to = 0;
    std::string code;
    bool err = false;
    std::string msg;
    picojson::value data;

    const picojson::object& object() const;
    std::string text(const std::string& key) const;
    double number(const std::string& key) const;
    bool has(const std::string& key) const;
};

class RecordingOutbox : public Outbox {
  public:
    explicit RecordingOutbox(std::string key) : key_(std::move(key)) {}
    void send(ConnectionId to, std::shared_ptr<const std::string> argument) override;
    void sendMany(std::span<const ConnectionId> to,
                  std::shared_ptr<const std::string> argument) override;
    void close(ConnectionId connection, std::string_view reason) override;

    std::vector<Received> events;
    std::vector<ConnectionId> closed;
    int sharedBroadcasts = 0;  // sendMany calls

  private:
    void record(ConnectionId to, const std::string& argument);
    std::string key_;
};

// Time that moves only when a test says so.
class ManualClock : public GameClock {
  public:
    Millis now() const override { return now_; }
    std::int64_t unixSeconds() const override { return unix_ + now_.count() / 1000; }
    std::unique_ptr<Timer> after(Millis delay, std::function<void()> callback) override;
    // Moves time on by `delay`, firing due callbacks in order; `settle` runs after each.
    void advance(Millis delay, const std::function<void()>& settle);
    void setUnixSeconds(std::int64_t unixSeconds) { unix_ = unixSeconds - now_.count() / 1000; }
    int pendingTimers() const;

  private:
    struct Pending {
        Millis due;
        std::uint64_t order;
        std::function<void()> callback;
        std::shared_ptr<bool> cancelled;
    };
    Millis now_{0};
    std::int64_t unix_ = 1'800'000'000;
    std::uint64_t order_ = 0;
    std::vector<Pending> pending_;
};

// Rolls given in advance; after them, a seeded generator.
class ScriptedDice : public DiceSource {
  public:
    int roll() override;
    std::deque<int> next;
    std::mt19937 random{7};
};

GameSettings testSettings();

class Harness {
  public:
    explicit Harness(GameSettings settings = testSettings());
    // The dice as the running server draws them: committed, derived, revealed at the end.
    struct CommittedDice {};
    Harness(GameSettings settings, CommittedDice);
    // The service over another store (one that wraps `store`, say).
    Harness(GameSettings settings, std::function<Store&(MemoryStore&)> storeFor);
    ~Harness();

    ConnectionId connect(std::string ip = "127.0.0.1");
    void disconnect(ConnectionId connection);
    void send(ConnectionId connection, const std::string& code, const picojson::value& data);
    void sendText(ConnectionId connection, const std::string& code, const std::string& dataJson);
    void sendRaw(ConnectionId connection, const std::string& argument, std::string name = "req");
    void settle();
    void advance(GameClock::Millis delay);

    picojson::value signUpData(const std::string& device, const std::string& name = "Player",
                               const std::string& version = "1.0");
    // Connects and signs up a guest; returns the connection, its account id in `id`.
    ConnectionId signUp(const std::string& device, std::string* id = nullptr,
                        const std::string& name = "Player");

    // Events sent to `to` since the last clear, optionally only of one code.
    std::vector<Received> to(ConnectionId connection, const std::string& code = "") const;
    std::optional<Received> last(ConnectionId connection, const std::string& code) const;
    // The last one, which must exist (a test failure otherwise).
    Received must(ConnectionId connection, const std::string& code) const;
    void clear() { outbox.events.clear(); }

    GameSettings settings;
    MemoryStore store;
    RecordingOutbox outbox;
    boost::asio::io_context io;
    ManualClock clock;
    ScriptedDice dice;
    std::unique_ptr<GameService> service;

  private:
    ConnectionId nextConnection_ = 1;
    // Guest secrets by device, as each device keeps the one its sign-up answer issued.
    std::map<std::string, std::string> secrets_;
};

// Builds a JSON object from text, for request data.
picojson::value json(const std::string& text);

}  // namespace server::testing
