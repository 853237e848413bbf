/*
 * Runs one room: its members and seats, its properties and chat, and the match played in it. Work
 * arrives on the room's strand, and results leave as messages to the members' connections or as
 * calls to the lobby. A match goes from startGame through the lobby's answer about the fees in
 * matchDebited and a start delay to beginFirstTurn; then each accepted move or timeout restarts
 * the turn clock, until endMatch or refundRunning clears match_. Leaving can end it too, by way of
 * removeFromMatch. The turn timer carries a serial number, so a callback that outlived its timer
 * does nothing.
 */
#include "server/game/Room.h"

#include <algorithm>

#include "rules/Turns.h"
#include "server/game/Lobby.h"
#include "server/game/Prize.h"
#include "server/game/Randomness.h"
#include "server/log/Log.h"

namespace server {
namespace {

constexpr const char* kArea = "game";

}  // namespace

Room::Room(ServiceCore& core, RoomSetup setup, boost::asio::io_context& home)
    : core_(core), setup_(std::move(setup)), strand_(boost::asio::make_strand(home)) {}

// ---- membership ---------------------------------------------------------------------------

void Room::join(JoinAsk ask) {
    // `self` keeps the room alive until this has run. Each way out calls joinFinished exactly once
    // and moves `ask` into it, so whatever is read from `ask` has to be read before that.
    boost::asio::post(strand_, [this, self = shared_from_this(), ask = std::move(ask)]() mutable {
        if (closed_) {
            core_.lobby->joinFinished(std::move(ask), JoinOutcome::closed);
            return;
        }
        if (Member* already = memberOf(ask.userId)) {
            // The same user again (a second device took over): the newest connection speaks.
            if (already->away) comeBack(*already, ask.connection);
            // handle() refuses requests from any connection but this one, so from here on the
            // older device is no longer heard.
            already->connection = ask.connection;
            toOne(ask.connection, ask.replyCode, snapshot());
            core_.lobby->joinFinished(std::move(ask), JoinOutcome::joined);
            return;
        }
        const bool running = match_.has_value();
        // property() gives an empty string for a missing name, so a room without "m" counts as
        // full here too.
        if (ask.waitingOnly && (running || property("m") != "0")) {
            core_.lobby->joinFinished(std::move(ask), JoinOutcome::full);
            return;
        }
        Member member;
        member.userId = ask.userId;
        member.connection = ask.connection;
        member.name = ask.name;
        member.peer = ask.peer;
        // While a match runs the wish for a seat is passed over: the joiner stays at seat 0 and
        // has to fit under the watcher limit below.
        if (ask.wantSeat && !running) {
            member.seat = lowestFreeSeat();
            if (member.seat == 0) {
                core_.lobby->joinFinished(std::move(ask), JoinOutcome::full);
                return;
            }
        }
        // Everything said in a room goes to every member: watchers are few.
        if (member.seat == 0 && watcherCount() >= core_.settings.maxRoomWatchers) {
            core_.lobby->joinFinished(std::move(ask), JoinOutcome::full);
            return;
        }
        // Added before the snapshot is taken, so that the joiner finds itself in it, at its "u"
        // slot or in "join".
        members_.push_back(member);
        // A joiner of a running game gets its snapshot with "gs" 1 and no seat; it then leaves.
        picojson::value answer = snapshot();
        if (!ask.roomCode.empty())
            answer.get<picojson::object>()["room_code"] = jsonText(ask.roomCode);
        toOne(ask.connection, ask.replyCode, answer);

        picojson::value arrival = seatRecord(member);
        std::vector<ConnectionId> others;
        for (const Member& m : members_) {
            if (m.userId != member.userId && !m.away && !m.computer) others.push_back(m.connection);
        }
        core_.sendMany(others, "NU", arrival);
        // A new member, even a watcher, voids the rematch answers given so far; the seated players
        // have to ask again.
        rematchReplies_.clear();
        core_.lobby->memberJoined(setup_.id, member.userId);
        core_.lobby->joinFinished(std::move(ask), JoinOutcome::joined, summary());
        if (member.seat > 0) startComputerWait();
    });
}

void Room::leave(std::string userId) {
    onStrand([this, userId = std::move(userId)] { leaveNow(userId); });
}

void Room::leaveNow(const std::string& userId) {
    Member* member = memberOf(userId);
    if (!member) return;
    // A copy, because the erase below makes the pointer invalid while the seat and the id are
    // still needed after it.
    const Member gone = *member;
    graces_.erase(userId);
    // Told before the leave, so that a device shows the call-off rather than a win.
    if (leaveCallsOff(gone)) pushCalledOff("left before every seat had its first turn");
    picojson::object data;
    data["sno"] = jsonNumber(gone.seat == 0 ? -1 : gone.seat);
    data["id"] = jsonText(gone.userId);
    toAll("RU", picojson::value(data));  // the leaver hears it too
    // `member` points into the vector's own storage, so the subtraction gives its index: 2 for the
    // third member.
    members_.erase(members_.begin() + (member - members_.data()));
    rematchReplies_.erase(userId);
    core_.lobby->memberLeft(setup_.id, userId);
    // Comes after the erase, so what the match sends from here on, such as the next turn, no
    // longer goes to the leaver.
    if (match_ && gone.seat > 0) removeFromMatch(gone);
    // Computer players alone do not keep a room open, so this has to come before the test for an
    // empty room.
    if (!std::any_of(members_.begin(), members_.end(), [](const Member& m) { return !m.computer; }))
        removeComputers();
    if (members_.empty()) {
        // Joins still queued on the strand now end with JoinOutcome::closed, and a late answer
        // about the fees no longer reaches matchDebited.
        closed_ = true;
        timer_.reset();
        computerTimer_.reset();
        graces_.clear();
        if (match_) {
            logWarning(kArea, "room " + setup_.id + " emptied during its match; pot " +
                                  match_->potId + " stays open");
            --core_.matchesRunning;
        }
    } else {
        startComputerWait();
    }
    report();
}

void Room::removeFromMatch(const Member& member) {
    Match& match = *match_;
    const int seat = member.seat - 1;
    // `players` holds the user ids the match started with, by seat. Clearing the entry below makes
    // a second call for the same user return here and keeps the leaver out of endMatch's result
    // lines.
    if (seat < 0 || seat >= rules::kSeats || match.players[seat] != member.userId) return;
    match.players[seat].clear();
    recordMove(seat, "event", "left");
    LeaverLoss loss;
    loss.potId = match.potId;
    loss.line.accountId = member.userId;
    if (!match.paid) {
        // Gone before the match began (its fee was still on its way): the fee comes back.
        loss.refund = true;
        loss.line.coins = match.fee;
        // Takes one fee out of the prize that endMatch works out by seats.
        ++match.refunded;
        match.startedWith[seat] = false;  // never part of the match: it waits for no turn of it
    }
    const bool paysStayer = paysTheStayer();  // as the match stood when it was left
    core_.lobby->recordLeaver(loss);
    const std::optional<int> next = match.referee.removeSeat(seat);
    logInfo(kArea, "room " + setup_.id + ": " + member.userId + " left the running match");
    if (!anyPersonPlays()) {
        // Only computer players are left: the house keeps the pot, whoever would have won.
        endMatch(match.referee.seatToMove());
        return;
    }
    // With two seats in play a leave makes the other one the last, and the match ends here, paid
    // or called off. With three or four in play onlySeatLeft() gives -1 and the match goes on.
    const int last = match.referee.onlySeatLeft();
    if (last >= 0) {
        if (paysStayer) {
            endMatch(last);
        } else {
            callOff();
        }
        return;
    }
    // `next` is set only when the leaver held the turn. Before the first turn nothing is
    // announced, as beginFirstTurn asks the referee for the seat to move when the delay is over.
    if (next && match.begun) announceTurn(*next, *next);
}

// ---- requests -----------------------------------------------------------------------------

void Room::handle(ConnectionId connection, std::string userId, Request request) {
    onStrand([this, connection, userId = std::move(userId), request = std::move(request)] {
        // Looked up on the strand, not when the request came in: work queued earlier may have
        // removed the member or given it a newer connection, and then the request is dropped.
        Member* sender = memberOf(userId);
        if (!sender || sender->connection != connection) {
            logWarning(kArea, "refused " + request.code + " from " + userId + ": not in room " +
                                  setup_.id);
            return;
        }
        const std::string& code = request.code;
        const rapidjson::Value& data = request.data();
        if (code == "RU") {
            leave(userId);
        } else if (code == "CRP") {
            changeProperties(*sender, data);
        } else if (code == "SENDMSG" || code == "SENDOPER") {
            relay(*sender, request);
        } else if (code == "STARTGAME") {
            startGame(*sender);
        } else if (code == "SM") {
            move(*sender, data);
        } else if (code == "DSEED") {
            takeDeviceSeed(*sender, data);
        } else if (code == "STOPGAME") {
            toOne(connection, "STOPGAME", emptyObject());
        } else if (code == "GLM") {
            picojson::array moves;
            // Between matches the moves of the last ended match are still served; endMatch put
            // them aside before it dropped the match.
            const auto& history = match_ ? match_->referee.history() : lastHistory_;
            for (const Referee::Move& m : history) {
                picojson::object entry;
                entry["ms"] = jsonText(m.message);
                entry["cturn"] = jsonNumber(m.seat);
                moves.push_back(picojson::value(entry));
            }
            picojson::object answer;
            answer["ms"] = picojson::value(moves);
            toOne(connection, "GLM", picojson::value(answer));
        } else if (code == "CRI") {
            toOne(connection, "CRI", snapshot());
        } else if (code == "GRP") {
            toOne(connection, "GRP", propertiesValue());
        } else if (code == "SR") {
            takeSeat(*sender);
        } else if (code == "USR") {
            giveUpSeat(*sender);
        }
    });
}

void Room::changeProperties(Member& sender, const rapidjson::Value& data) {
    // Each change goes to every member with the whole map: a budget per account.
    if (!core_.propertyBudgets.take(sender.userId, core_.clock.now())) {
        refuse(sender, "CRP", "too many property changes");
        return;
    }
    auto it = data.IsObject() ? data.FindMember("property") : data.MemberEnd();
    if (!data.IsObject() || it == data.MemberEnd() || !it->value.IsObject()) {
        refuse(sender, "CRP", "no property object");
        return;
    }
    // Everything is checked into this map first and setup_ is written only after the last check,
    // so a refused request changes no property at all.
    Properties changed;
    for (auto m = it->value.MemberBegin(); m != it->value.MemberEnd(); ++m) {
        std::string name(m->name.GetString(), m->name.GetStringLength());
        std::string value = textField(it->value, name.c_str());
        // Passed over without a refusal: the other names in the same request still take effect.
        if (isReservedProperty(name) || name == "user_id") continue;
        if (name.size() > core_.settings.maxPropertyBytes ||
            value.size() > core_.settings.maxPropertyBytes) {
            refuse(sender, "CRP", "property too long");
            return;
        }
        // A device may send "t" along with its present value while no match runs. During a match
        // even the unchanged value refuses the whole request.
        if (name == "t" && (match_ || value != property("t"))) {
            // The fee is fixed when the room is made: the ledger's pot depends on it.
            refuse(sender, "CRP", "the entry fee cannot change");
            return;
        }
        if (name == "m" && value == "9" && sender.seat == 0) {
            // Computer players take the seats of the one who waits alone, not of a watcher.
            refuse(sender, "CRP", "computer players are asked for by a seated player");
            return;
        }
        changed[name] = value;
    }
    std::size_t newNames = 0;
    // Only names the room does not have yet count towards the limit: with 10 held and 3 sent, 1 of
    // them new, the total checked is 11.
    for (const auto& [name, value] : changed) newNames += setup_.properties.count(name) ? 0 : 1;
    if (setup_.properties.size() + newNames > core_.settings.maxPropertyCount) {
        refuse(sender, "CRP", "too many properties");
        return;
    }
    // Taken before the loop below writes the new values, or "oldProperty" would show them already.
    const picojson::value old = propertiesValue();
    picojson::object changedJson;
    for (const auto& [name, value] : changed) {
        setup_.properties[name] = value;
        changedJson[name] = jsonText(value);
    }
    picojson::object push;
    push["oldProperty"] = old;
    push["changedProperty"] = picojson::value(changedJson);
    toAll("CRP", picojson::value(push));
    // The summary carries "t" and "m", so the lobby has to hear of a change to them.
    report();
}

void Room::relay(Member& sender, const Request& request) {
    const rapidjson::Value& data = request.data();
    // "SENDMSG" is confirmed as "SENDMSGD". The sender gets this confirmation for a refused
    // message as well, then with the error flag set.
    const std::string confirmation = request.code + "D";
    const std::string type = textField(data, "type");
    const std::string text = textField(data, "msg");
    picojson::object confirm;
    confirm["type"] = jsonText(type);
    confirm["msg"] = jsonText(text);
    if (type != "NORMAL" && type != "PRIVATE") {
        refuse(sender, request.code, "unknown message type");
        toOne(sender.connection, confirmation, picojson::value(confirm), true);
        return;
    }
    if (text.size() > core_.settings.maxMessageBytes || textField(data, "oper").size() > 64) {
        refuse(sender, request.code, "message too long");
        toOne(sender.connection, confirmation, picojson::value(confirm), true, "message too long");
        return;
    }
    // Taken after the checks of type and length, so a message refused by those uses up none of the
    // budget; a private one to somebody not in the room does.
    if (!core_.messageBudgets.take(sender.userId, core_.clock.now())) {
        refuse(sender, request.code, "too many messages");
        toOne(sender.connection, confirmation, picojson::value(confirm), true, "too many messages");
        return;
    }
    picojson::object out;
    out["type"] = jsonText(type);
    out["msg"] = jsonText(text);
    out["senderId"] = jsonText(sender.userId);
    if (request.code == "SENDOPER") out["oper"] = jsonText(textField(data, "oper"));
    if (type == "NORMAL") {
        toAll(request.code, picojson::value(out));
        // Answers count only between matches: startGame empties the set when a match begins, and
        // the first match of a room needs none.
        if (request.code == "SENDOPER" && !match_ && hadMatch_ && sender.seat > 0) {
            // The rematch request ("Reply" "true"); any other answer withdraws it.
            if (text == "true") {
                rematchReplies_.insert(sender.userId);
                computersAskForRematch();
            } else {
                rematchReplies_.erase(sender.userId);
            }
        }
    } else {
        Member* receiver = memberOf(textField(data, "receiverId"));
        if (!receiver) {
            refuse(sender, request.code, "receiver not in the room");
            toOne(sender.connection, confirmation, picojson::value(confirm), true);
            return;
        }
        toOne(receiver->connection, request.code, picojson::value(out));
    }
    toOne(sender.connection, confirmation, picojson::value(confirm));
}

void Room::takeSeat(Member& member) {
    if (member.seat != 0 || match_) return refuse(member, "SR", "no seat to take now");
    // 0 from lowestFreeSeat() means full and is also the seat number of a watcher, so a member
    // that finds no seat simply stays one.
    member.seat = lowestFreeSeat();
    if (member.seat == 0) return refuse(member, "SR", "room full");
    picojson::value record = seatRecord(member);
    toAll("SR", record);
    report();
}

void Room::giveUpSeat(Member& member) {
    if (member.seat == 0 || match_) return refuse(member, "USR", "no seat to give up now");
    if (watcherCount() >= core_.settings.maxRoomWatchers)
        return refuse(member, "USR", "too many watchers");
    // Built before the seat is cleared, so that the push names the seat that became free: a member
    // leaving seat 3 is sent with "sno" 3, not 0.
    picojson::value record = seatRecord(member);
    member.seat = 0;
    toAll("USR", record);
    report();
}

// ---- the match ----------------------------------------------------------------------------

void Room::startGame(Member& sender) {
    if (sender.seat == 0) return refuse(sender, "STARTGAME", "not seated");
    if (match_) {
        toOne(sender.connection, "STARTGAME", emptyObject(), true, "the game is running");
        return;
    }
    if (seatedCount() < 2) {
        refuse(sender, "STARTGAME", "fewer than two players");
        toOne(sender.connection, "STARTGAME", emptyObject(), true, "waiting for players");
        return;
    }
    // After a first match, each seated person must have asked for the rematch; computer players
    // are not waited for here.
    if (hadMatch_) {
        for (const Member& m : members_) {
            if (m.seat > 0 && !m.computer && !rematchReplies_.count(m.userId)) {
                refuse(sender, "STARTGAME", "rematch not asked by every player");
                toOne(sender.connection, "STARTGAME", emptyObject(), true,
                      "waiting for every player");
                return;
            }
        }
    }
    rules::SeatFlags inPlay{};
    rules::SeatFlags computers{};
    std::vector<std::string> players(rules::kSeats);
    std::array<std::string, rules::kSeats> names{};
    MatchStart start;
    for (const Member& m : members_) {
        // Skips watchers, who have seat 0, and any seat the board does not have. Room seats count
        // from 1 and the match's arrays from 0, so seat 3 fills index 2.
        if (m.seat < 1 || m.seat > rules::kSeats) continue;
        inPlay[m.seat - 1] = true;
        players[m.seat - 1] = m.userId;
        computers[m.seat - 1] = m.computer;
        names[static_cast<std::size_t>(m.seat - 1)] = m.name;
        // Counts computer players too, unlike playerIds, which names those whose fee is to be
        // taken.
        ++start.playerCount;
        // Computer players pay no fee: the house stands behind them.
        if (!m.computer) start.playerIds.push_back(m.userId);
    }
    start.potId = newId();
    start.roomId = setup_.id;
    start.fee = fee();
    // The match exists from here on, before any fee is taken, which blocks a second start and any
    // change of seats meanwhile. matchDebited sets `paid` and beginFirstTurn sets `begun`; moves
    // are refused until then.
    match_.emplace(Match{start.potId, start.fee, start.playerCount, players, Referee(inPlay)});
    match_->entrants = start.playerIds;
    match_->startedWith = inPlay;
    match_->computers = computers;
    // The pot's id serves as the match id that the rolls are derived with; pushCalledOff sends the
    // same id next to the seed.
    match_->dice = MatchDice(start.potId, core_.settings.testLieRoll);
    match_->names = names;
    match_->startedAt = core_.clock.unixSeconds();
    match_->clockStart = core_.clock.now();
    rematchReplies_.clear();
    // Balanced by one decrement on each way a match goes: a failed start in matchDebited,
    // endMatch, refundRunning, or the room emptying in leaveNow.
    ++core_.matchesRunning;
    report();
    const ConnectionId starter = sender.connection;
    // The answer is posted back to the strand, since the callback need not run there. It carries
    // the pot id because match_ may be gone or belong to a rematch by then.
    core_.lobby->startMatch(
        start, [self = shared_from_this(), starter, potId = start.potId](bool ok, std::string why) {
            boost::asio::post(self->strand_, [self, ok, why = std::move(why), starter, potId] {
                if (!self->closed_) self->matchDebited(potId, ok, why, starter);
            });
        });
}

void Room::matchDebited(const std::string& potId, bool ok, const std::string& why,
                        ConnectionId starter) {
    // The answer may come after that match ended (its players left) and a rematch began: it
    // belongs to its own pot only.
    if (!match_ || match_->potId != potId) {
        logInfo(kArea, "room " + setup_.id + ": the fees of pot " + potId +
                           (ok ? " came after its match ended" : " failed after its match ended"));
        return;
    }
    if (!ok) {
        logWarning(kArea, "room " + setup_.id + ": match not started: " + why);
        // Whoever had asked for the rematch still has; a retried start needs no new asking.
        for (const std::string& p : match_->players) {
            if (!p.empty() && hadMatch_) rematchReplies_.insert(p);
        }
        // Only now, as the loop above still reads the players from it. Seats can be changed again
        // and the game can be started anew.
        match_.reset();
        --core_.matchesRunning;
        toOne(starter, "STARTGAME", emptyObject(), true, why);
        report();
        return;
    }
    std::string who;
    for (const std::string& p : match_->players) {
        if (!p.empty()) who += (who.empty() ? "" : ", ") + p;
    }
    // From here on a leaver no longer gets its fee back through removeFromMatch, which refunds
    // only while this is false.
    match_->paid = true;
    logInfo(kArea, "match started in room " + setup_.id + " (pot " + match_->potId + ", fee " +
                       std::to_string(match_->fee) + "): " + who);
    toOne(starter, "STARTGAME", emptyObject(), false, "game started");
    // Sent before the timer for the first turn is even set, so the commitment goes out ahead of
    // any roll.
    pushCommitment();
    picojson::object gs;
    gs["timeToStart"] = jsonNumber(core_.settings.timeToStartSeconds);
    toAll("GS", picojson::value(gs));
    // Replacing a timer does not call back a handler already queued on the strand. One set up with
    // serial 7 finds 8 in timerSerial_ once another timer was started, and does nothing.
    const std::uint64_t serial = ++timerSerial_;
    timer_ = core_.clock.after(std::chrono::seconds(core_.settings.timeToStartSeconds),
                               [self = shared_from_this(), serial] {
                                   self->onStrand([self, serial] {
                                       if (serial == self->timerSerial_) self->beginFirstTurn();
                                   });
                               });
}

void Room::beginFirstTurn() {
    if (!match_ || match_->begun) return;
    match_->begun = true;
    // Asked from the referee at this moment, because a player who left during the start delay may
    // have handed the turn on.
    const int first = match_->referee.seatToMove();
    announceTurn(first, first);
}

// Tells everybody whose turn it is when no move led to it: the first turn, a timeout or a leave.
// "ms" is empty for that reason, and `mover` equal to `next` stands for a fresh turn.
void Room::announceTurn(int mover, int next) {
    restartTurnClock();
    picojson::object pt;
    pt["cturn"] = jsonNumber(mover + 1);
    pt["nturn"] = jsonNumber(next + 1);
    pt["rt"] = jsonNumber(0);
    pt["ms"] = jsonText("");
    pt["cd"] = jsonText("");
    toAll("PT", picojson::value(pt));
    driveComputer(0);
}

void Room::restartTurnClock() {
    // The zero point for the time used that echoMove reports as "rt".
    match_->turnStartedAt = core_.clock.now();
    const std::uint64_t serial = ++timerSerial_;
    timer_ = core_.clock.after(std::chrono::milliseconds(setup_.turnMs),
                               [self = shared_from_this(), serial] {
                                   self->onStrand([self, serial] { self->turnTimedOut(serial); });
                               });
}

void Room::turnTimedOut(std::uint64_t serial) {
    // An accepted move that got to the strand first has raised the serial, so its player does not
    // lose the turn as well.
    if (serial != timerSerial_ || !match_ || !match_->begun) return;
    const Referee::TurnChange change = match_->referee.timeOut();
    logInfo(kArea, "room " + setup_.id + ": seat " + std::to_string(change.mover + 1) +
                       " ran out of time");
    // A seat whose connection is lost did not have the turn that ran out.
    const bool away = std::any_of(members_.begin(), members_.end(), [&](const Member& m) {
        return m.away && m.seat == change.mover + 1;
    });
    // Without this call the seat's hadTurn stays false, so an absent player's timeout does not
    // bring the match closer to being under way.
    if (!away) turnPassed(change.mover, change.next);
    recordMove(change.mover, "event", "timeout");
    announceTurn(change.mover, change.next);
}

void Room::move(Member& sender, const rapidjson::Value& data) {
    if (!match_ || !match_->begun) return refuse(sender, "SM", "no match running");
    if (textField(data, "uid") != sender.userId)
        return refuse(sender, "SM", "uid is not the sender");
    const std::optional<std::int64_t> sno = integerField(data, "sno");
    if (!sno || *sno != sender.seat || sender.seat == 0) {
        return refuse(sender, "SM", "sno is not the sender's seat");
    }
    std::optional<bool> passFlag;
    const std::string flag = textField(data, "isNextTurn");
    // Any other text, or none, leaves passFlag empty, which tells the referee that the sender made
    // no claim about passing.
    if (flag == "true" || flag == "false") passFlag = flag == "true";
    const std::string message = textField(data, "ms");
    if (message.size() > 512) return refuse(sender, "SM", "move message too long");
    // Read before apply(), which moves the referee on; echoMove hands this earlier number to
    // driveComputer.
    const int number = match_->referee.pendingNumber();
    const Referee::Verdict verdict =
        match_->referee.apply(sender.seat - 1, message, passFlag, diceOfMatch());
    if (!verdict.accepted) return refuse(sender, "SM", verdict.refusal + " (" + message + ")");
    echoMove(verdict, number);
}

void Room::echoMove(const Referee::Verdict& verdict, int number) {
    const auto used = core_.clock.now() - match_->turnStartedAt;
    picojson::object pt;
    pt["cturn"] = jsonNumber(verdict.mover + 1);
    pt["nturn"] = jsonNumber(verdict.next + 1);
    pt["rt"] = jsonNumber(used.count());
    pt["ms"] = jsonText(verdict.echo);
    pt["cd"] = jsonText("");
    toAll("PT", picojson::value(pt));
    // Recorded before a win is handled, because endMatch keeps the record and then drops the
    // match.
    recordMove(verdict.mover, "ms", verdict.echo);
    if (verdict.winner >= 0) {
        endMatch(verdict.winner);
        // endMatch has reset match_, and the calls below would use it.
        return;
    }
    turnPassed(verdict.mover, verdict.next);
    // Runs after each accepted message, not just after a change of turn, so a seat that goes on
    // gets the full time again.
    restartTurnClock();
    driveComputer(number);
}

void Room::endMatch(int winnerSeat) {
    Match& match = *match_;
    MatchPayout payout;
    payout.potId = match.potId;
    // Three persons and one computer player at a fee of 50, with one person refunded, make 4 - 1 =
    // 3 seats and a prize of 150, unless a table has that fee and names its own prize.
    const std::int64_t prize =
        prizeFor(core_.settings.rooms, match.fee, match.playerCount - match.refunded);
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        // Seats that were empty or whose player left have no id, and computer players get no line.
        // When one of those wins, no line has `won` set: everybody listed gets 0 coins and xpLose.
        if (match.players[seat].empty() || match.computers[seat]) continue;
        ResultLine line;
        line.accountId = match.players[seat];
        line.won = seat == winnerSeat;
        line.coins = line.won ? prize : 0;
        line.xp = line.won ? core_.settings.xpWin : core_.settings.xpLose;
        payout.lines.push_back(line);
    }
    const bool computerWon = match.computers[winnerSeat];
    logInfo(kArea, "match ended in room " + setup_.id + " (pot " + match.potId + "): seat " +
                       std::to_string(winnerSeat + 1) + " " + match.players[winnerSeat] +
                       (computerWon ? " (a computer player) wins; the house keeps the pot"
                                    : " wins " + std::to_string(prize)));
    core_.lobby->payOut(std::move(payout));
    pushMatchEnd(winnerSeat, computerWon ? 0 : prize, computerWon);
    keepRecord(winnerSeat, computerWon ? 0 : prize);
    lastHistory_ = match.referee.history();
    // `match` refers into match_, so the payout, the messages, the record and the history all have
    // to be done before this line.
    match_.reset();
    --core_.matchesRunning;
    hadMatch_ = true;
    rematchReplies_.clear();
    // Dropping the timer and raising the serial belong together: the second voids a callback that
    // is already on its way.
    timer_.reset();
    ++timerSerial_;
    computerTimer_.reset();
    ++computerSerial_;
    report();
    // Nothing is left to come back to: away seats leave once the payout is on its way.
    onStrand([this] { leaveAwayMembers(); });
}

// Sends no "CALLOFF" itself: on a leave, leaveNow has done so beforehand, while the match with its
// fee and seed was still there.
void Room::callOff() {
    logInfo(kArea, "room " + setup_.id + ": match of pot " + match_->potId +
                       " called off before every seat had its first turn; every fee goes back");
    refundRunning();
    onStrand([this] { leaveAwayMembers(); });  // as after an end: nothing to come back to
}

void Room::refundRunning() {
    MatchRefund refund;
    refund.potId = match_->potId;
    // The list made at the start, not `players`, where the ids of those who left have been
    // cleared. Computer players were never put in it.
    refund.playerIds = match_->entrants;
    core_.lobby->refundMatch(std::move(refund));
    // hadMatch_ stays as it was: if the first match of a room is called off, the next start needs
    // no rematch answers, but a called-off rematch has to be asked for again.
    match_.reset();
    --core_.matchesRunning;
    timer_.reset();
    ++timerSerial_;
    report();
}

void Room::pushCalledOff(std::string_view why) {
    picojson::object data;
    data["roomId"] = jsonText(setup_.id);
    data["fee"] = jsonNumber(match_->fee);
    data["why"] = jsonText(std::string(why));
    data["matchId"] = jsonText(match_->potId);
    // Lets the devices check the rolls so far against the commitment. The match must end right
    // after this, since whoever holds the seed and the other inputs can work out the coming rolls.
    data["seed"] = jsonText(match_->dice.revealedSeed());
    toAll("CALLOFF", picojson::value(data));
}

bool Room::leaveCallsOff(const Member& leaver) const {
    if (!match_) return false;
    const int seat = leaver.seat - 1;
    if (seat < 0 || seat >= rules::kSeats || match_->players[seat] != leaver.userId) return false;
    // Answers ahead of the leave what removeFromMatch tests after it: of two seats one remains,
    // and that one is not to be paid. The two places have to stay in step, or devices are told of
    // a call-off that does not come.
    return match_->referee.seatsInPlay() == 2 && !paysTheStayer();
}

// The seat `mover` handed the turn on: its first turn is over.
void Room::turnPassed(int mover, int next) {
    // A turn that stays with the same seat is not over yet, so it does not count.
    if (mover < 0 || mover >= rules::kSeats || next == mover) return;
    match_->hadTurn[mover] = true;
    noteUnderWay();
}

void Room::noteUnderWay() {
    Match& match = *match_;
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        // Seats that did not start are passed over: if seats 1 and 3 started, the entries at index
        // 0 and 2 must both be set.
        if (match.startedWith[seat] && !match.hadTurn[seat]) return;
    }
    match.underWay = true;
}

void Room::stop(std::function<void()> stopped) {
    boost::asio::post(strand_, [this, self = shared_from_this(), stopped = std::move(stopped)] {
        timer_.reset();
        ++timerSerial_;
        graces_.clear();
        computerTimer_.reset();
        ++computerSerial_;
        // A room that emptied during its match is closed but still holds match_; leaveNow has
        // already counted that match down, and refunding it here would do so twice.
        if (match_ && !closed_) {
            // A stop is not a leave: nobody wins a match that the server ends.
            logInfo(kArea, "room " + setup_.id + ": the server stops during the match of pot " +
                               match_->potId + "; every fee goes back");
            // Has to precede refundRunning, which destroys the match whose id, fee and seed are
            // sent.
            pushCalledOff("the server stops");
            refundRunning();
        }
        // Called in every case, with or without a match, and after any refund has been handed to
        // the lobby, so the caller can wait for it.
        stopped();
    });
}

// ---- out ----------------------------------------------------------------------------------

picojson::value Room::seatRecord(const Member& member) const {
    picojson::object record;
    record["lock"] = jsonNumber(1);
    record["un"] = jsonText(member.name);
    record["id"] = jsonText(member.userId);
    record["isScrb"] = jsonFlag(member.seat > 0);
    record["isJoin"] = jsonFlag(true);
    record["sno"] = jsonNumber(member.seat);
    // "away" and the computer player's fields are left out when they do not apply, rather than
    // sent as 0.
    if (member.away) record["away"] = jsonNumber(1);
    if (member.computer) {
        record["bot"] = jsonNumber(1);
        record["pic"] = jsonText(member.picture);
        record["lvl"] = jsonNumber(member.level);
    }
    return picojson::value(record);
}

picojson::value Room::propertiesValue() const {
    picojson::object properties;
    for (const auto& [name, value] : setup_.properties) properties[name] = jsonText(value);
    // Written after the stored properties, so the room's real size and turn time win over a stored
    // property of the same name.
    properties["maxUser"] = jsonText(std::to_string(setup_.maxUser));
    properties["turnTimer"] = jsonText(std::to_string(setup_.turnMs));
    return picojson::value(properties);
}

picojson::value Room::snapshot() const {
    picojson::object data;
    data["_id"] = jsonText(setup_.id);
    data["gs"] = jsonNumber(match_ ? 1 : 0);
    data["autostart"] = jsonFlag(setup_.autostart);
    data["autopack"] = jsonFlag(setup_.autopack);
    data["usercount"] = jsonNumber(static_cast<std::int64_t>(members_.size()));
    data["gst"] = jsonNumber(setup_.gameStartTime);
    // Stays 0 while the fees are being taken and during the start delay, although "gs" is already
    // 1.
    data["cturn"] = jsonNumber(match_ && match_->begun ? match_->referee.seatToMove() + 1 : 0);
    // The game reads a snapshot's size and turn time as numbers (its room record is typed).
    picojson::value property = propertiesValue();
    property.get<picojson::object>()["maxUser"] = jsonNumber(setup_.maxUser);
    property.get<picojson::object>()["turnTimer"] = jsonNumber(setup_.turnMs);
    data["property"] = property;
    picojson::array join;
    // Every seat is first entered as free, and the loop over the members then overwrites the taken
    // ones: with four seats and players on 1 and 3, "u2" and "u4" keep "lock" 0.
    for (int seat = 1; seat <= setup_.maxUser; ++seat) {
        picojson::object free;
        free["lock"] = jsonNumber(0);
        data["u" + std::to_string(seat)] = picojson::value(free);
    }
    for (const Member& m : members_) {
        if (m.seat > 0) {
            data["u" + std::to_string(m.seat)] = seatRecord(m);
        } else {
            join.push_back(seatRecord(m));
        }
    }
    data["join"] = picojson::value(join);
    return picojson::value(data);
}

void Room::toAll(std::string_view code, const picojson::value& data) {
    std::vector<ConnectionId> to;
    to.reserve(members_.size());
    for (const Member& m : members_) {
        // Away members and computer players stay in members_ and may hold seats, but are sent
        // nothing. Someone who comes back catches up from the snapshot that join() sends.
        if (!m.away && !m.computer) to.push_back(m.connection);
    }
    core_.sendMany(to, code, data);
}

void Room::toOne(ConnectionId to, std::string_view code, const picojson::value& data, bool err,
                 std::string_view msg) {
    core_.send(to, code, data, err, msg);
}

// Only writes to the log. Where the sender should hear of the refusal, the caller sends that
// itself, as startGame and relay do.
void Room::refuse(const Member& sender, std::string_view what, std::string_view why) {
    logWarning(kArea, "refused " + std::string(what) + " from " + sender.userId + " in room " +
                          setup_.id + ": " + std::string(why));
}

RoomSummary Room::summary() const {
    // A copy of plain values, so the lobby can use it without reaching into state that belongs to
    // the room's strand.
    RoomSummary s;
    s.id = setup_.id;
    s.code = setup_.code;
    s.isPublic = setup_.isPublic;
    s.maxUser = setup_.maxUser;
    s.turnMs = setup_.turnMs;
    auto fee = setup_.properties.find("t");
    s.fee = fee == setup_.properties.end() ? "" : fee->second;
    auto mode = setup_.properties.find("m");
    s.mode = mode == setup_.properties.end() ? "" : mode->second;
    s.running = match_.has_value();
    s.seated = seatedCount();
    s.members = static_cast<int>(members_.size());
    s.closed = closed_;
    return s;
}

void Room::report() { core_.lobby->roomChanged(summary()); }

// The pointer is good only until members_ next grows or shrinks.
Room::Member* Room::memberOf(const std::string& userId) {
    for (Member& m : members_) {
        if (m.userId == userId) return &m;
    }
    return nullptr;
}

int Room::seatedCount() const {
    int count = 0;
    for (const Member& m : members_) count += m.seat > 0 ? 1 : 0;
    return count;
}

int Room::watcherCount() const { return static_cast<int>(members_.size()) - seatedCount(); }

// With seats 1, 2 and 4 taken this gives 3, so a seat given up is filled before higher ones; 0
// means that none is free.
int Room::lowestFreeSeat() const {
    for (int seat = 1; seat <= setup_.maxUser; ++seat) {
        bool taken = false;
        for (const Member& m : members_) taken = taken || m.seat == seat;
        if (!taken) return seat;
    }
    return 0;
}

std::string Room::property(const std::string& name) const {
    auto it = setup_.properties.find(name);
    return it == setup_.properties.end() ? std::string() : it->second;
}

std::int64_t Room::fee() const {
    auto it = setup_.properties.find("t");
    if (it == setup_.properties.end()) return 0;
    // A missing "t" or one that is not a number makes the match free of charge instead of stopping
    // the start.
    return parseInteger(it->second).value_or(0);
}

}  // namespace server
