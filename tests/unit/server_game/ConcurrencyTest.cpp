/*
 * Runs the game service under real threads: four serve the io_context while eight players each go
 * through five connections. Events go in sealed, as a device sends them, and the service's answers
 * land in a locked outbox where the player threads wait for them. At the end the counters must be
 * back at zero, with one account for each device.
 */
#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "MemoryStore.h"
#include "RoomRequests.h"
#include "protocol/Envelope.h"

namespace server::testing {
namespace {

// Records what each connection got, for callers on many threads.
class SharedOutbox : public Outbox {
  public:
    explicit SharedOutbox(std::string key) : key_(std::move(key)) {}
    void send(ConnectionId to, std::shared_ptr<const std::string> argument) override {
        record(to, *argument);
    }
    void sendMany(std::span<const ConnectionId> to,
                  std::shared_ptr<const std::string> argument) override {
        for (ConnectionId id : to) record(id, *argument);
    }
    void close(ConnectionId, std::string_view) override {}

    // The data of the first `code` event for `to` not taken yet; nullopt after the limit.
    std::optional<picojson::value> waitFor(ConnectionId to, const std::string& code) {
        // The search runs under the lock and removes what it finds, so each event is handed out
        // once and later calls get the next one with the same code. Events with other codes stay
        // in the list.
        std::unique_lock lock(mutex_);
        std::optional<picojson::value> found;
        changed_.wait_for(lock, std::chrono::seconds(60), [&] {
            auto& list = events_[to];
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->first == code) {
                    found = it->second;
                    list.erase(it);
                    return true;
                }
            }
            return false;
        });
        return found;
    }

  private:
    void record(ConnectionId to, const std::string& argument) {
        // Opening and parsing happen before the lock is taken, so senders hold up the waiting
        // players only for the insertion.
        std::optional<std::string> plain = protocol::openEnvelope(argument, key_);
        picojson::value envelope;
        picojson::parse(envelope, plain.value_or(""));
        std::lock_guard lock(mutex_);
        events_[to].emplace_back(envelope.get("en").to_str(), envelope.get("data"));
        // All waiting threads share one condition, each looking for its own connection, so waking
        // a single one could pick the wrong thread.
        changed_.notify_all();
    }
    std::string key_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<ConnectionId, std::vector<std::pair<std::string, picojson::value>>> events_;
};

// Many players on many threads at once: sign-up, quick match, chat, leave, drop. Nothing may
// crash or leak a room, and every account ends where the ledger says.
TEST(Concurrency, PlayersOnManyThreadsLeaveNoRoomsBehind) {
    GameSettings settings = testSettings();
    MemoryStore store;
    SharedOutbox outbox(settings.cipherKey);
    boost::asio::io_context io;
    // Keeps the io threads running while no work is queued; without it they could return before
    // the first event.
    auto work = boost::asio::make_work_guard(io);
    GameService service(settings, store, outbox, io);
    std::vector<std::thread> ioThreads;
    for (int i = 0; i < 4; ++i) ioThreads.emplace_back([&] { io.run(); });

    auto send = [&](ConnectionId c, const std::string& code, const std::string& data) {
        service.onEvent(
            c, "req",
            protocol::sealEnvelope(protocol::makeEnvelope(code, data), settings.cipherKey));
    };
    // Used only to build sign-up data; its own service takes no part in the test.
    Harness forData(settings);
    std::atomic<int> failures{0};
    std::vector<std::thread> players;
    for (int p = 0; p < 8; ++p) {
        players.emplace_back([&, p] {
            std::string secret;  // what the first sign-up issues, presented from then on
            for (int round = 0; round < 5; ++round) {
                // Gives every round its own connection: player 3 in round 2 gets 1302.
                const ConnectionId c = 1000 + p * 100 + round;
                service.onConnected(c, PeerAddress{"127.0.0.1", 1});
                picojson::value signUp = forData.signUpData("device-" + std::to_string(p));
                if (!secret.empty())
                    signUp.get<picojson::object>()["gsec"] = picojson::value(secret);
                send(c, "SIGNUP", signUp.serialize());
                const std::optional<picojson::value> answer = outbox.waitFor(c, "SIGNUP");
                // A missing answer ends this player's thread and is counted, since the check is
                // made on the main thread.
                if (!answer) return void(++failures);
                if (answer->contains("gsec")) secret = answer->get("gsec").to_str();
                // Players ask for tables of two, three or four seats, so strangers meet at the
                // same ones.
                send(c, "JR", quickMatchData(2 + p % 3));
                const std::optional<picojson::value> room = outbox.waitFor(c, "JR");
                if (!room) return void(++failures);
                const std::string roomId = room->get("_id").to_str();
                send(c, "SENDMSG",
                     roomData(roomId, R"("msg":"hi","receiverId":"","type":"NORMAL")"));
                // Even rounds leave the room before dropping, odd rounds only drop, so both ways
                // out must empty the room.
                if (round % 2 == 0) send(c, "RU", roomData(roomId));
                service.onDisconnected(c);
            }
        });
    }
    // The order matters: the players finish first, then the guard goes so that the io threads can
    // run out of work, and the counters are read once no thread is left to change them.
    for (std::thread& t : players) t.join();
    work.reset();
    for (std::thread& t : ioThreads) t.join();
    EXPECT_EQ(failures, 0);
    const GameCounters counters = service.counters();
    EXPECT_EQ(counters.rooms, 0u);
    EXPECT_EQ(counters.signedUp, 0u);
    EXPECT_EQ(counters.connections, 0u);
    // Forty sign-ups make only eight accounts, because each device presents its name and issued
    // secret again.
    EXPECT_EQ(store.accounts.size(), 8u);
}

}  // namespace
}  // namespace server::testing
