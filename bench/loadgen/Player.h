#pragma once

#include <rapidjson/document.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <memory>
#include <string>

#include "bench/loadgen/Stats.h"

namespace loadgen {

// One "res" event, opened and parsed.
struct Event {
    std::string code;
    bool err = false;
    rapidjson::Document document;

    const rapidjson::Value& data() const;
    std::string text(const char* key) const;  // a string member of "data", or empty
    long long number(const char* key) const;  // a number (or decimal string) of "data", or -1
};

class Player;

// Told of a player's life; runs on the player's I/O thread.
class PlayerListener {
  public:
    virtual ~PlayerListener() = default;
    virtual void onJoined(Player& player) = 0;  // the namespace "/" is joined
    virtual void onEvent(Player& player, const Event& event) = 0;
    virtual void onClosed(Player& player) = 0;  // once, whoever ended it
};

// One simulated device on the wire: Engine.IO over a WebSocket straight away, the namespace
// "/", sealed "req" out and "res" in. It answers the server's pings itself. Lives as long as
// its I/O (shared_from_this); one write in flight behind a queue.
class Player : public std::enable_shared_from_this<Player> {
  public:
    // quickAck: acknowledge every read at once instead of after the kernel's delay (up to
    // 40 ms), so that a server which leaves Nagle's algorithm on is not held up by us.
    Player(boost::asio::io_context& io, PlayerListener& listener, Counters& counters,
           std::string cipherKey, int slot, bool quickAck);

    // Connects from `source` (a loopback address of its own, so that many thousands of
    // connections find source ports) to the server.
    void start(const boost::asio::ip::tcp::endpoint& server,
               const boost::asio::ip::address& source);
    void request(const std::string& code, const std::string& dataJson);
    void close();

    bool open() const { return joined_ && !closed_; }
    int slot() const { return slot_; }
    std::string userId;

  private:
    void fail();
    void readNext();
    void take(const std::string& frame);
    void send(std::string frame);
    void writeNext();

    boost::asio::io_context& io_;
    PlayerListener& listener_;
    Counters& counters_;
    std::string cipherKey_;
    int slot_;
    bool quickAck_;
    std::string host_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
    boost::beast::flat_buffer buffer_;
    std::deque<std::string> outgoing_;
    bool joined_ = false;
    bool closed_ = false;
};

}  // namespace loadgen
