// A seat whose connection was lost during a running match: kept for the grace time, its turns
// timing out on the clock, until the same account signs up again or the grace runs out.
#include "rules/Turns.h"
#include "server/game/Lobby.h"
#include "server/game/Room.h"
#include "server/log/Log.h"

namespace server {
namespace {

// Keeps the seat of a player who drops out of a running match and hands it back on return. A lost
// connection marks the member away and starts a grace timer. After that, either a sign-up clears
// the mark and sends the match state, or the timer ends in leaveNow. The away flag and the entry
// in graces_ belong together: goAway sets both and comeBack clears both.
constexpr const char* kArea = "game";

}  // namespace

void Room::connectionLost(std::string userId) {
    onStrand([this, userId = std::move(userId)] {
        Member* member = memberOf(userId);
        if (!member) return;
        // Members count seats from 1 and the rules from 0, so a watcher's seat 0 becomes -1 here;
        // the range test below has to precede the index into players.
        const int seat = member->seat - 1;
        const bool playing =
            match_ && seat >= 0 && seat < rules::kSeats && match_->players[seat] == userId;
        // A grace time of zero or less turns the waiting off, and the player leaves at once.
        if (!playing || core_.settings.seatGraceMs <= 0) return leaveNow(userId);
        // A second loss reported for an away seat does not restart its grace time.
        if (!member->away) goAway(*member);
    });
}

void Room::rejoin(std::string userId, ConnectionId connection, PeerAddress peer) {
    onStrand([this, userId = std::move(userId), connection, peer = std::move(peer)]() mutable {
        Member* member = memberOf(userId);
        // Only an away seat can be taken back, so a repeated call cannot replace the connection of
        // a member who is present.
        if (!member || !member->away) return;
        member->peer = std::move(peer);
        comeBack(*member, connection);
    });
}

void Room::goAway(Member& member) {
    member.away = true;
    member.connection = 0;
    // The number is unique across the room, not per user. If a player drops (1), returns and drops
    // again (2), a late timeout carrying 1 finds 2 in the entry and is ignored.
    const std::uint64_t serial = ++graceSerial_;
    Grace& grace = graces_[member.userId];
    grace.serial = serial;
    grace.timer = core_.clock.after(
        std::chrono::milliseconds(core_.settings.seatGraceMs),
        [self = shared_from_this(), userId = member.userId, serial] {
            // The timer callback only posts, so the room's state is touched on its strand alone;
            // it looks the user up by id because the Member may have moved by then.
            self->onStrand([self, userId, serial] { self->graceOver(userId, serial); });
        });
    logInfo(kArea, "room " + setup_.id + ": seat " + std::to_string(member.seat) + " " +
                       member.userId + " is away");
    pushAway(member, true);
}

void Room::comeBack(Member& member, ConnectionId connection) {
    // Cleared before rejoinState runs, which reads this flag and must show the returning seat as
    // present.
    member.away = false;
    member.connection = connection;
    // A timeout already waiting on the strand then finds no entry and does nothing.
    graces_.erase(member.userId);
    logInfo(kArea, "room " + setup_.id + ": seat " + std::to_string(member.seat) + " " +
                       member.userId + " is back");
    toOne(connection, "REJOIN", rejoinState(member));
    pushAway(member, false);
}

void Room::graceOver(const std::string& userId, std::uint64_t serial) {
    auto grace = graces_.find(userId);
    if (grace == graces_.end() || grace->second.serial != serial) return;
    logInfo(kArea, "room " + setup_.id + ": " + userId + " did not come back in time");
    leaveNow(userId);
}

void Room::leaveAwayMembers() {
    // The ids are copied first so that no iterator into members_ is held while leaveNow runs; the
    // loop also stops once the room has closed.
    std::vector<std::string> away;
    for (const Member& m : members_) {
        if (m.away) away.push_back(m.userId);
    }
    for (const std::string& id : away) {
        if (closed_) return;
        leaveNow(id);
    }
}

void Room::pushAway(const Member& member, bool away) {
    picojson::object data;
    data["sno"] = jsonNumber(member.seat);
    data["id"] = jsonText(member.userId);
    data["away"] = jsonNumber(away ? 1 : 0);
    std::vector<ConnectionId> to;
    for (const Member& m : members_) {
        // Away members have no connection to send to, and the member concerned is left out.
        if (!m.away && m.userId != member.userId) to.push_back(m.connection);
    }
    core_.sendMany(to, "AWAY", picojson::value(data));
}

// The match as the referee holds it; seats are the room's (1..4), dots the rules' positions.
picojson::value Room::rejoinState(const Member& member) const {
    picojson::object data;
    data["roomId"] = jsonText(setup_.id);
    data["room"] = snapshot();
    data["sno"] = jsonNumber(member.seat);
    data["turnTimer"] = jsonNumber(setup_.turnMs);
    // Without a match the answer ends here, with gs 0 and none of the match fields.
    if (!match_) {
        data["gs"] = jsonNumber(0);
        return picojson::value(data);
    }
    const Match& match = *match_;
    const rules::MatchState& state = match.referee.state();
    data["gs"] = jsonNumber(1);
    data["begun"] = jsonNumber(match.begun ? 1 : 0);
    data["turn"] = jsonNumber(state.turn + 1);
    data["lastRoller"] = jsonNumber(state.lastRoller + 1);
    data["sixCount"] = jsonNumber(state.sixCount);
    data["triesLeft"] = jsonNumber(state.triesLeft);
    data["phase"] = jsonText(match.referee.phaseName());
    data["dice"] = jsonNumber(match.referee.pendingNumber());
    // Time already used, not time left: 12 seconds into a turn gives 12000. Before the first turn
    // is announced turnStartedAt means nothing yet, so 0 is sent.
    const auto used = match.begun ? core_.clock.now() - match.turnStartedAt : GameClock::Millis{0};
    data["rt"] = jsonNumber(used.count());
    data["fee"] = jsonNumber(match.fee);
    data["pot"] = jsonNumber(match.fee * match.playerCount);
    data["matchId"] = jsonText(match.potId);
    data["commit"] = jsonText(match.dice.commitment());
    data["rolls"] = jsonNumber(static_cast<std::int64_t>(match.dice.rolls().size()));
    picojson::array seats;
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        picojson::object entry;
        entry["sno"] = jsonNumber(seat + 1);
        entry["id"] = jsonText(match.players[seat]);
        entry["inPlay"] = jsonNumber(state.inPlay[seat] ? 1 : 0);
        bool away = false;
        for (const Member& m : members_) {
            // The id must match as well as the seat, since the room seat may by now belong to
            // somebody other than the player who started the match there.
            if (m.seat == seat + 1 && m.userId == match.players[seat]) away = m.away;
        }
        entry["away"] = jsonNumber(away ? 1 : 0);
        picojson::array dots;
        for (int dot = 0; dot < 4; ++dot) dots.push_back(jsonNumber(state.positions[seat][dot]));
        entry["dots"] = picojson::value(dots);
        seats.push_back(picojson::value(entry));
    }
    data["seats"] = picojson::value(seats);
    return picojson::value(data);
}

}  // namespace server
