/*
 * Plays matches at one table, with a Player for each seat and the players' callbacks as the
 * driving force. phase_ says which answers count: sign-up, room creation, joining, start, play and
 * leaving, then back to Ready for another round. The table keeps its own board and applies the
 * rules to it, so it can check the turn the server announces. A step that gets no answer in time,
 * or a wrong one, goes through broken(), which closes the players and connects anew after a pause.
 * The handlers use this state without locks, so beginPlay() and stop() post their work to the I/O
 * context.
 */
#include "bench/loadgen/Table.h"

#include <picojson.h>

#include <boost/asio/post.hpp>

#include "protocol/Envelope.h"
#include "rules/Turns.h"

namespace loadgen {

namespace asio = boost::asio;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Builds a one-level JSON object in which the values are strings, numbers and booleans included:
// the pair isUser, true becomes {"isUser":"true"}.
std::string flat(const Fields& fields) {
    picojson::object object;
    for (const auto& [key, value] : fields) object[key] = picojson::value(value);
    return picojson::value(object).serialize();
}

picojson::value roomProperty(int seats, int turnMs, const std::string& fee) {
    picojson::object property;
    property["maxUser"] = picojson::value(std::to_string(seats));
    property["turnTimer"] = picojson::value(std::to_string(turnMs));
    property["m"] = picojson::value("1");
    property["t"] = picojson::value(fee);
    return picojson::value(property);
}

// A match that has not ended after this many turns is not being played by the rules.
constexpr int kTurnLimit = 4000;

}  // namespace

Table::Table(asio::io_context& io, const TableSettings& settings, Counters& counters,
             LatencyHistogram& echoes, int index)
    : io_(io),
      settings_(settings),
      counters_(counters),
      echoes_(echoes),
      index_(index),
      moveTimer_(io),
      chatTimer_(io),
      watchdog_(io) {}

void Table::connect() {
    players_.clear();
    phase_ = Phase::Connecting;
    signedUp_ = 0;
    // Makes watchdog waits from the previous connection recognisable as stale, and also changes
    // the device ids sent at sign-up.
    ++generation_;
    for (int s = 0; s < settings_.seats; ++s) {
        auto player = std::make_shared<Player>(io_, *this, counters_, settings_.cipherKey, s,
                                               settings_.quickAck);
        players_.push_back(player);
        // Numbers the seats across the tables so that they spread evenly over the source
        // addresses. With 2 seats and 8 sources, table 3 seat 1 is number 7 and takes the last
        // address, and table 4 seat 0 is number 8 and takes the first again.
        const std::size_t n = std::size_t(index_) * std::size_t(settings_.seats) + std::size_t(s);
        player->start(settings_.server, settings_.sources[n % settings_.sources.size()]);
    }
    armWatchdog();
}

void Table::beginPlay() {
    asio::post(io_, [this] {
        // Remembered for the case that sign-up is still going on; onEvent() then starts the round
        // when the last seat is in.
        playWanted_ = true;
        if (phase_ == Phase::Ready) startRound();
    });
}

void Table::stop() {
    asio::post(io_, [this] {
        // Set before the players are closed, because each close calls onClosed(), which would
        // otherwise report a broken table and plan a reconnect.
        stopped_ = true;
        moveTimer_.cancel();
        chatTimer_.cancel();
        watchdog_.cancel();
        for (auto& player : players_) player->close();
    });
}

void Table::armWatchdog() {
    // Setting a new expiry cancels the wait before it, so there is one deadline, pushed back with
    // each step that arms it.
    watchdog_.expires_after(settings_.stepLimit);
    const int generation = generation_;
    watchdog_.async_wait([this, generation](boost::system::error_code error) {
        // Cancelling cannot call back a handler that is already queued, and such a handler arrives
        // without an error. The generation tells whether it belongs to an earlier connection.
        if (error || stopped_ || generation != generation_) return;
        if (phase_ == Phase::Ready && !playWanted_) return;  // idle players wait as long as asked
        broken("no answer in time");
    });
}

void Table::broken(const char* why) {
    if (phase_ == Phase::Broken || stopped_) return;
    ++counters_.errors;
    // The counter is shared with the other users of the same Counters, so the limit on messages is
    // for them together; later errors are still counted.
    if (counters_.errors <= 20) std::fprintf(stderr, "loadgen: table %d: %s\n", index_, why);
    // Must come before the players are closed: close() calls onClosed() at once, and this phase
    // keeps that from leading back here.
    phase_ = Phase::Broken;
    moveTimer_.cancel();
    chatTimer_.cancel();
    watchdog_.cancel();
    for (auto& player : players_) player->close();
    // The move timer was cancelled above and no move can follow in this phase, so it also serves
    // for the pause before reconnecting.
    moveTimer_.expires_after(settings_.retryAfter);
    moveTimer_.async_wait([this](boost::system::error_code error) {
        if (!error && !stopped_) connect();
    });
}

void Table::onJoined(Player& player) {
    // The device id joins the run tag, table, seat and generation, so table 12, seat 1, generation
    // 3 ends in "-12-1-3" before it is sealed. A table that reconnects therefore signs up as
    // different devices.
    player.request(
        "SIGNUP",
        flat({{"ak", settings_.accessKey},
              {"det", "ANDROID"},
              {"dids", protocol::sealEnvelope(
                           "lg" + settings_.runTag + "-" + std::to_string(index_) + "-" +
                               std::to_string(player.slot()) + "-" + std::to_string(generation_),
                           settings_.cipherKey)},
              {"email", "guest@quadrazo.invalid"},
              {"fbid", "-"},
              {"oft", "NONE"},
              {"pushid", ""},
              {"uname", "L" + std::to_string(index_ % 100000)},
              {"ut", "GUEST"},
              {"vno", "1.0"}}));
}

void Table::onClosed(Player&) {
    // One lost seat gives up the whole table, since a match cannot go on without it.
    if (!stopped_ && phase_ != Phase::Broken) broken("connection lost");
}

void Table::onEvent(Player& player, const Event& event) {
    if (phase_ == Phase::Broken || stopped_) return;
    if (event.code == "SIGNUP") {
        if (event.err) return broken("sign-up refused");
        // Kept because moves carry this id, and it is how a player recognises its own chat and
        // leave messages among those of the others.
        player.userId = event.text("_id");
        ++counters_.signedUp;
        // The table is ready only once the last seat has signed up; the answers may come in any
        // order.
        if (++signedUp_ == settings_.seats) {
            phase_ = Phase::Ready;
            // A table that does not play expects no further answer, so it needs no deadline.
            if (!settings_.play) watchdog_.cancel();
            if (playWanted_ && settings_.play) startRound();
        }
        return;
    }
    if (event.code == "LOGIN_ALERT") return broken("signed up elsewhere");
    onMatchEvent(player, event);
}

void Table::startRound() {
    if (!settings_.play) return;
    phase_ = Phase::Creating;
    joined_ = 0;
    seatedSeen_ = 0;
    picojson::object data;
    data["autopack"] = picojson::value("false");
    data["autostart"] = picojson::value("false");
    data["gst"] = picojson::value("0");
    data["isJoinRoom"] = picojson::value("true");
    data["isSubscribe"] = picojson::value("true");
    data["pre_room_code"] = picojson::value("LG");
    data["property"] = roomProperty(settings_.seats, settings_.turnMs, settings_.fee);
    data["usercount"] = picojson::value("0");
    // Seat 0 creates the room. The others can join only after the answer, which brings the room
    // code.
    seat(0).request("CR", picojson::value(data).serialize());
    armWatchdog();
}

void Table::onMatchEvent(Player& player, const Event& event) {
    const std::string& code = event.code;
    if (code == "CR" && phase_ == Phase::Creating) {
        if (event.err) return broken("room refused");
        roomId_ = event.text("_id");
        phase_ = Phase::Joining;
        for (int s = 1; s < settings_.seats; ++s)
            seat(s).request(
                "JRB", flat({{"isSubscribe", "true"}, {"room_code", event.text("room_code")}}));
        armWatchdog();
        return;
    }
    // Two signs are awaited for each joining seat: its own JRB answer, and the NU that seat 0
    // receives. With 4 seats that makes 3 of each, in any order, before the match is started. An
    // NU heard by another seat is not counted.
    if (phase_ == Phase::Joining && (code == "JRB" || (code == "NU" && player.slot() == 0))) {
        if (event.err) return broken("joining refused");
        if (code == "JRB") ++joined_;
        if (code == "NU") ++seatedSeen_;
        if (joined_ == settings_.seats - 1 && seatedSeen_ == settings_.seats - 1) {
            phase_ = Phase::Starting;
            awaiting_ = Awaiting::Announcement;
            seat(0).request("STARTGAME",
                            flat({{"isUser", "true"}, {"roomId", roomId_}, {"sf", "0"}}));
            armWatchdog();
        }
        return;
    }
    if (code == "STARTGAME" && event.err) return broken("start refused");
    // Only the copy that reaches the sender is counted, so a message relayed to several seats
    // counts once.
    if (code == "SENDMSG" && event.text("senderId") == player.userId) {
        ++counters_.chats;
        return;
    }
    if (code == "RU" && phase_ == Phase::Leaving && event.text("id") == player.userId) {
        // Each seat confirms its own departure. After the last one the table waits one move gap
        // and opens a new room with the same connections.
        if (++left_ == settings_.seats) {
            phase_ = Phase::Ready;
            moveTimer_.expires_after(settings_.moveGap);
            moveTimer_.async_wait([this](boost::system::error_code error) {
                if (!error && phase_ == Phase::Ready) startRound();
            });
        }
        return;
    }
    if (code != "PT") return;
    // Every seat hears every echo; the mover's own copy is its round trip.
    if (phase_ == Phase::Starting && player.slot() == 0 && event.text("ms").empty()) {
        phase_ = Phase::Playing;
        ++counters_.matchesStarted;
        rules::SeatFlags inPlay{};
        for (int s = 0; s < settings_.seats; ++s) inPlay[std::size_t(s)] = true;
        board_ = rules::newMatch(inPlay);
        // Seats are numbered from 1 on the wire and from 0 here: nturn 3 means seat 2 begins.
        toMove_ = int(event.number("nturn")) - 1;
        turns_ = 0;
        scheduleRoll();
        scheduleChat();
        return;
    }
    // While awaiting_ is Nothing the table is pausing before its next message, so an echo that
    // comes then is ignored.
    if (phase_ == Phase::Playing && player.slot() == toMove_ && awaiting_ != Awaiting::Nothing)
        onMoveEcho(event);
}

// Opens a turn. A turn takes two messages, the roll request and the evaluation, and a third for
// the pick if two or more dots can move.
void Table::scheduleRoll() {
    awaiting_ = Awaiting::Nothing;
    moveTimer_.expires_after(settings_.moveGap);
    moveTimer_.async_wait([this](boost::system::error_code error) {
        // The phase is tested as well as the error, because a handler already queued when the
        // timer was cancelled still runs.
        if (error || phase_ != Phase::Playing) return;
        sendMove(R"({"rnd":"0","uno":"0","x":"0","y":"0"})", false, Awaiting::Roll);
    });
}

void Table::sendMove(const std::string& ms, bool pass, Awaiting next) {
    awaiting_ = next;
    // Taken before the request is built, so the measured round trip includes sealing and queueing
    // on this side.
    sentAt_ = std::chrono::steady_clock::now();
    Player& mover = seat(toMove_);
    mover.request("SM", flat({{"isNextTurn", pass ? "true" : "false"},
                              {"isTimerReset", "false"},
                              {"ms", ms},
                              {"pack", "false"},
                              {"roomId", roomId_},
                              {"sno", std::to_string(toMove_ + 1)},
                              {"uid", mover.userId}}));
    armWatchdog();
}

void Table::onMoveEcho(const Event& event) {
    const std::string ms = event.text("ms");
    if (ms.empty()) return broken("a turn ran out of time");
    // Each kind of message is known by a member the others lack. The quotes are part of the
    // search, so "x" does not match inside "rx".
    const char* member = awaiting_ == Awaiting::Roll         ? "\"x\""
                         : awaiting_ == Awaiting::Evaluation ? "\"rx\""
                                                             : "\"TP\"";
    // An echo of another step or seat is skipped without an error; if the right one does not come,
    // the watchdog ends the wait.
    if (ms.find(member) == std::string::npos || event.number("cturn") != toMove_ + 1) return;
    echoes_.record(std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - sentAt_)
                       .count());
    ++counters_.moves;

    if (awaiting_ == Awaiting::Roll) {
        rapidjson::Document roll;
        roll.Parse(ms.c_str());
        if (roll.HasParseError() || !roll.IsObject() || !roll.HasMember("rnd") ||
            !roll["rnd"].IsString())
            return broken("roll echo without a number");
        // atoi gives 0 for text that is not a number, so the range test below refuses that too.
        roll_ = std::atoi(roll["rnd"].GetString());
        if (roll_ < 1 || roll_ > 6) return broken("roll out of range");
        rules::MatchState next = board_;
        const rules::RollEvaluation evaluation = rules::evaluateRollOnline(next, roll_);
        // A single movable dot is moved right away without a pick message. With two or more, the
        // board waits for the pick below.
        if (evaluation.movable.count == 1)
            rules::applyMove(next.positions, toMove_, evaluation.movable.dots[0], roll_);
        // The same seat moves again unless the evaluation passes the turn.
        expectedNext_ = evaluation.passTurn ? rules::nextSeatInPlay(next.inPlay, toMove_) : toMove_;
        rules::applyTurnAnnouncement(next, toMove_, expectedNext_);
        board_ = next;
        pendingPick_ = -1;
        if (evaluation.movable.count >= 2) {
            // The furthest back of the movable dots, so that captures happen.
            const rules::MovableDots movable = rules::movableDots(board_.positions, toMove_, roll_);
            pendingPick_ = movable.dots[std::size_t(movable.count - 1)];
        }
        const bool pass = evaluation.passTurn;
        const std::string text = R"({"rnd":")" + std::to_string(roll_) + R"(","rx":"2.012"})";
        // Closes the gate until the evaluation is sent, so a repeated echo of the roll cannot be
        // handled twice.
        awaiting_ = Awaiting::Nothing;
        moveTimer_.expires_after(settings_.moveGap);
        moveTimer_.async_wait([this, text, pass](boost::system::error_code error) {
            if (!error && phase_ == Phase::Playing) sendMove(text, pass, Awaiting::Evaluation);
        });
        return;
    }
    // The server's choice of the next seat is compared with our own after both the evaluation and
    // the pick. If seat 1 keeps the turn, nturn must be 2; another number means the two boards
    // have drifted apart.
    if (event.number("nturn") != expectedNext_ + 1) return broken("the server's turn differs");
    // With a pick outstanding, the evaluation's echo does not end the turn. The move is applied to
    // our board, the next seat is worked out again, and the echo of the pick is checked against
    // that.
    if (awaiting_ == Awaiting::Evaluation && pendingPick_ >= 0) {
        rules::MatchState picked = board_;
        // The flag is worked out from the board as it stands before the dot is moved.
        const bool pass = rules::pickPassFlag(picked, pendingPick_, roll_);
        rules::applyMove(picked.positions, toMove_, pendingPick_, roll_);
        expectedNext_ = pass ? rules::nextSeatInPlay(picked.inPlay, toMove_) : toMove_;
        rules::applyTurnAnnouncement(picked, toMove_, expectedNext_);
        board_ = picked;
        const std::string text = R"({"TP":")" + std::to_string(pendingPick_) + R"("})";
        pendingPick_ = -1;
        awaiting_ = Awaiting::Nothing;
        moveTimer_.expires_after(settings_.moveGap);
        moveTimer_.async_wait([this, text, pass](boost::system::error_code error) {
            if (!error && phase_ == Phase::Playing) sendMove(text, pass, Awaiting::Pick);
        });
        return;
    }
    // Reached after the evaluation if there was nothing to pick, otherwise after the pick. The
    // board already holds the move, so the winner can be looked for now.
    toMove_ = expectedNext_;
    if (rules::winnerOf(board_) >= 0) return finishMatch();
    // Counts completed turns, extra turns of the same seat included; the 4001st without a winner
    // gives up the table.
    if (++turns_ > kTurnLimit) return broken("no winner after the turn limit");
    scheduleRoll();
}

void Table::finishMatch() {
    ++counters_.matchesFinished;
    leaveRound();
}

void Table::leaveRound() {
    phase_ = Phase::Leaving;
    awaiting_ = Awaiting::Nothing;
    chatTimer_.cancel();
    // Reset before the requests go out, as the answers count it up to the number of seats.
    left_ = 0;
    for (auto& player : players_) player->request("RU", flat({{"roomId", roomId_}}));
    armWatchdog();
}

void Table::scheduleChat() {
    if (settings_.chatGap.count() <= 0) return;
    chatTimer_.expires_after(settings_.chatGap);
    chatTimer_.async_wait([this](boost::system::error_code error) {
        if (error || phase_ != Phase::Playing) return;
        // Passes the chat round the table: with 3 seats, seat 2 is followed by seat 0.
        chatter_ = (chatter_ + 1) % settings_.seats;
        seat(chatter_).request("SENDMSG", flat({{"msg", "good luck"},
                                                {"receiverId", ""},
                                                {"roomId", roomId_},
                                                {"type", "NORMAL"}}));
        // Each message arms the timer for the next, and the chain ends at the first expiry outside
        // play. The next match starts it again.
        scheduleChat();
    });
}

}  // namespace loadgen
