#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/loadgen/Player.h"
#include "bench/loadgen/Stats.h"
#include "rules/MatchState.h"

namespace loadgen {

struct TableSettings {
    boost::asio::ip::tcp::endpoint server;
    std::vector<boost::asio::ip::address> sources;
    std::string cipherKey;
    std::string accessKey;
    int seats = 2;
    bool play = true;  // false: the players only sign up and stay connected
    std::string fee = "10";
    int turnMs = 60000;
    std::chrono::microseconds moveGap{200'000};   // think time before each move message
    std::chrono::milliseconds chatGap{0};         // 0: no chat
    std::chrono::milliseconds stepLimit{20'000};  // an answer later than this is an error
    std::chrono::milliseconds retryAfter{1000};   // a broken table reconnects after this
    bool quickAck = false;                        // see Player
    // Part of every device id: each run, and each restart of a table, signs up fresh guests so
    // that nothing a server still holds for an earlier connection (a seat, a room) gets in the way.
    std::string runTag;
};

// Two to four simulated players at one friends' table, all on one I/O thread: they sign up,
// meet by the table's code, start, and play whole matches move by move with the rules, keeping
// the board from the echoes as every device does; then they leave and meet again. A failure
// (an error answer, a lost connection, a step past its limit) counts once and the table starts
// over with fresh connections.
class Table : public PlayerListener {
  public:
    Table(boost::asio::io_context& io, const TableSettings& settings, Counters& counters,
          LatencyHistogram& echoes, int index);

    void connect();
    void beginPlay();  // from any thread
    void stop();       // from any thread

    void onJoined(Player& player) override;
    void onEvent(Player& player, const Event& event) override;
    void onClosed(Player& player) override;

  private:
    enum class Phase { Connecting, Ready, Creating, Joining, Starting, Playing, Leaving, Broken };
    enum class Awaiting { Nothing, Announcement, Roll, Evaluation, Pick };

    void startRound();
    void onMatchEvent(Player& player, const Event& event);
    void onMoveEcho(const Event& event);
    void sendMove(const std::string& ms, bool pass, Awaiting next);
    void scheduleRoll();
    void finishMatch();
    void leaveRound();
    void scheduleChat();
    void armWatchdog();
    void broken(const char* why);
    Player& seat(int s) { return *players_[std::size_t(s)]; }

    boost::asio::io_context& io_;
    const TableSettings& settings_;
    Counters& counters_;
    LatencyHistogram& echoes_;
    int index_;
    int generation_ = 0;
    std::vector<std::shared_ptr<Player>> players_;
    boost::asio::steady_timer moveTimer_;
    boost::asio::steady_timer chatTimer_;
    boost::asio::steady_timer watchdog_;

    Phase phase_ = Phase::Connecting;
    bool playWanted_ = false;
    bool stopped_ = false;
    int signedUp_ = 0;
    int joined_ = 0;
    int seatedSeen_ = 0;
    int left_ = 0;
    int chatter_ = 0;
    std::string roomId_;

    rules::MatchState board_;
    Awaiting awaiting_ = Awaiting::Nothing;
    int toMove_ = 0;
    int roll_ = 0;
    int expectedNext_ = 0;
    int pendingPick_ = -1;
    int turns_ = 0;
    std::chrono::steady_clock::time_point sentAt_;
};

}  // namespace loadgen
