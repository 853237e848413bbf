// Computer players at a public table: a player who waits alone gets them after the table's
// wait, seated by the server like anybody else, and the referee moves for them.
#include <algorithm>

#include "server/game/ComputerSeats.h"
#include "server/game/Lobby.h"
#include "server/game/Randomness.h"
#include "server/game/Room.h"
#include "server/log/Log.h"

namespace server {
namespace {

// Fills a public table where one person waits alone and then plays the added seats. A single timer
// and serial serve in turn for the wait, the delay before the start and the pause before a move;
// each new step raises the serial, which voids the step still pending. The fill leads through the
// delayed start into the ordinary startGame. During the match driveComputer plans one step, and
// computerMoves later gives it to the referee and echoes it.
constexpr const char* kArea = "game";

// After the fill (or the rematch replies) the devices show the seats and the pot; the player's
// own start ("STARTGAME") usually comes first, this is for a player not in seat 1, who sends
// none.
constexpr std::chrono::seconds kStartAfterFill{5};

}  // namespace

void Room::startComputerWait() {
    // Exactly one taken seat is needed, and a setting of zero seconds or less turns the filling
    // off. A room that has had a match does not start this wait again.
    if (!setup_.isPublic || match_ || hadMatch_ || closed_ || seatedCount() != 1 ||
        core_.settings.computerFillSeconds <= 0)
        return;
    const std::uint64_t serial = ++computerSerial_;
    computerTimer_ =
        core_.clock.after(std::chrono::seconds(core_.settings.computerFillSeconds),
                          [self = shared_from_this(), serial] {
                              self->onStrand([self, serial] { self->fillWithComputers(serial); });
                          });
}

void Room::fillWithComputers(std::uint64_t serial) {
    const std::string mode = property("m");
    // A player who came meanwhile, or a player who left, ends the wait.
    if (serial != computerSerial_ || match_ || hadMatch_ || seatedCount() != 1 ||
        (mode != "0" && mode != "9"))
        return;
    const auto person = std::find_if(members_.begin(), members_.end(),
                                     [](const Member& m) { return m.seat > 0 && !m.computer; });
    if (person == members_.end() || person->away) return;
    // Copied before the loop, because push_back may reallocate members_ and leave the person
    // iterator dangling.
    const ConnectionId to = person->connection;
    const std::string personId = person->userId;

    // With four seats and one person this is 3.
    const int free = setup_.maxUser - seatedCount();
    const std::vector<ComputerSeat> drawn = drawComputerSeats(free, secureRandomBetween());
    for (const ComputerSeat& seat : drawn) {
        Member computer;
        computer.userId = newId();
        computer.name = seat.name;
        // Asked anew in each pass, after the previous computer player was added, so that no two
        // get the same seat: with the person in seat 2 they take 1, 3 and 4.
        computer.seat = lowestFreeSeat();
        computer.computer = true;
        computer.picture = seat.picture;
        computer.level = seat.level;
        members_.push_back(computer);
        toOne(to, "NU", seatRecord(computer));
    }
    // The table is no longer one a quick match may join.
    picojson::object changed;
    changed["m"] = jsonText("9");
    picojson::object push;
    // Taken before the property is changed below, so that it still holds the old mode.
    push["oldProperty"] = propertiesValue();
    push["changedProperty"] = picojson::value(changed);
    setup_.properties["m"] = "9";
    toOne(to, "CRP", picojson::value(push));
    logInfo(kArea, "room " + setup_.id + ": " + std::to_string(free) +
                       " computer players fill the table of " + personId);
    report();

    startComputerMatchSoon();
}

void Room::startComputerMatchSoon() {
    // Also voids a fill or move that is still pending, as they share this serial.
    const std::uint64_t start = ++computerSerial_;
    computerTimer_ = core_.clock.after(kStartAfterFill, [self = shared_from_this(), start] {
        self->onStrand([self, start] {
            if (start == self->computerSerial_) self->startComputerMatch();
        });
    });
}

void Room::startComputerMatch() {
    // The person's own start may have come first, and then there is nothing left to do.
    if (match_) return;
    // Searched again instead of remembered from the fill, since members may have come or gone
    // during the delay. The start is made in the person's name.
    auto person = std::find_if(members_.begin(), members_.end(),
                               [](const Member& m) { return m.seat > 0 && !m.computer; });
    if (person == members_.end()) return;
    startGame(*person);
}

bool Room::isComputerSeat(int seat) const {
    // Takes the rules' seat, so room seat 4 is 3 here. Without a match, or for a seat out of
    // range, the answer is false.
    return match_ && seat >= 0 && seat < rules::kSeats && match_->computers[seat];
}

bool Room::anyPersonPlays() const {
    if (!match_) return false;
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        // An empty entry is a seat nobody plays and does not count as a person.
        if (!match_->players[seat].empty() && !match_->computers[seat]) return true;
    }
    return false;
}

void Room::driveComputer(int lastNumber) {
    // Does nothing when a person is to move, so it can be called without checking whose turn it
    // is.
    if (!match_ || !match_->begun || !isComputerSeat(match_->referee.seatToMove())) return;
    const ComputerStep step = nextComputerStep(
        match_->referee, lastNumber, std::chrono::milliseconds(core_.settings.computerThinkMs),
        secureRandomBetween());
    // Anything else that happens in the match meanwhile (a leaver, a time-out) draws anew.
    const std::uint64_t serial = ++computerSerial_;
    // The step is chosen now and played after its pause; the message travels by value with the
    // serial.
    computerTimer_ =
        core_.clock.after(step.pause, [self = shared_from_this(), serial, message = step.message] {
            self->onStrand([self, serial, message] { self->computerMoves(serial, message); });
        });
}

void Room::computerMoves(std::uint64_t serial, const std::string& message) {
    // A newer step, or the end of the match during the pause, makes this one void.
    if (serial != computerSerial_ || !match_ || !match_->begun) return;
    const int seat = match_->referee.seatToMove();
    if (!isComputerSeat(seat)) return;
    // Read before apply, which may change the referee's state; echoMove needs the roll that this
    // move plays.
    const int number = match_->referee.pendingNumber();
    const Referee::Verdict verdict = match_->referee.apply(seat, message, {}, diceOfMatch());
    // A refused move is logged and not echoed, so the devices see nothing of it.
    if (!verdict.accepted) {
        logError(kArea, "room " + setup_.id + ": the computer player's move was refused: " +
                            verdict.refusal + " (" + message + ")");
        return;
    }
    echoMove(verdict, number);
}

void Room::computersAskForRematch() {
    // Watchers and computer players do not hold up the rematch. With two persons seated, the first
    // reply changes nothing and the second makes this true.
    const bool everyPerson = std::all_of(members_.begin(), members_.end(), [&](const Member& m) {
        return m.seat == 0 || m.computer || rematchReplies_.count(m.userId) > 0;
    });
    // A table without computer players is left alone here, even when everybody has agreed.
    if (!everyPerson ||
        std::none_of(members_.begin(), members_.end(), [](const Member& m) { return m.computer; }))
        return;
    for (const Member& m : members_) {
        if (!m.computer) continue;
        picojson::object reply;
        reply["type"] = jsonText("NORMAL");
        reply["msg"] = jsonText("true");
        reply["senderId"] = jsonText(m.userId);
        reply["oper"] = jsonText("Reply");
        toAll("SENDOPER", picojson::value(reply));
    }
    startComputerMatchSoon();
}

void Room::removeComputers() {
    // Erasing shifts the remaining members, so a Member pointer or reference obtained earlier must
    // not be used after this call.
    members_.erase(std::remove_if(members_.begin(), members_.end(),
                                  [](const Member& m) { return m.computer; }),
                   members_.end());
}

}  // namespace server
