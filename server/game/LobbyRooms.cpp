// The room directory on the lobby strand: matchmaking, rooms created or joined by code, the
// summaries every node shares, and members coming, going and coming back.
#include <algorithm>
#include <cctype>

#include "server/game/Lobby.h"
#include "server/game/Randomness.h"
#include "server/game/Room.h"
#include "server/log/Log.h"

namespace server {
namespace {

// Finds or opens rooms for players and tracks who sits where. A request is checked against the
// cached user and the room summaries, then a place is reserved and a JoinAsk goes to the room;
// joinFinished releases the reservation and either ends the matter, tries another table or
// refuses. memberJoined and memberLeft keep each user's set of rooms, and applySummary keeps the
// directory, the codes and the cluster up to date. The request handlers use the shared maps
// directly and so must already run on the lobby strand, while the calls reporting joins,
// departures and changes move onto it themselves.
constexpr const char* kArea = "game";
// Attempts are numbered from 0, so a quick match tries at most five rooms, 0 to 4.
constexpr int kJoinAttempts = 5;

// What a client asks of a table. The other fields may be used only if problem is empty, since
// reading stops at the first fault.
struct RoomAsk {
    int maxUser = 0;
    int turnMs = 0;
    std::int64_t fee = 0;
    Properties properties;
    std::string problem;
};

RoomAsk readRoomAsk(const rapidjson::Value& data, const GameSettings& settings) {
    RoomAsk ask;
    const rapidjson::Value* property = objectField(data, "property");
    if (!property) {
        ask.problem = "no property object";
        return ask;
    }
    const std::optional<std::int64_t> maxUser = integerField(*property, "maxUser");
    if (!maxUser || *maxUser < 2 || *maxUser > 4) {
        ask.problem = "maxUser must be 2 to 4";
        return ask;
    }
    ask.maxUser = static_cast<int>(*maxUser);
    const std::optional<std::int64_t> turn = integerField(*property, "turnTimer");
    // A missing or out-of-range turn time is not refused but replaced by the default. With limits
    // of 5000 and 60000, an ask for 70000 gets defaultTurnMs.
    ask.turnMs = turn && *turn >= settings.minTurnMs && *turn <= settings.maxTurnMs
                     ? static_cast<int>(*turn)
                     : settings.defaultTurnMs;
    const std::optional<std::int64_t> fee = integerField(*property, "t");
    if (!fee) {
        ask.problem = "no entry fee";
        return ask;
    }
    ask.fee = *fee;
    // Counts every member sent, including those the loop below skips.
    if (property->MemberCount() > settings.maxPropertyCount) {
        ask.problem = "too many properties";
        return ask;
    }
    for (auto m = property->MemberBegin(); m != property->MemberEnd(); ++m) {
        std::string name(m->name.GetString(), m->name.GetStringLength());
        std::string value = textField(*property, name.c_str());
        // The owner is whoever asks, never what the request says.
        if (isReservedProperty(name) || name == "user_id") continue;
        if (name.size() > settings.maxPropertyBytes || value.size() > settings.maxPropertyBytes) {
            ask.problem = "property too long";
            return ask;
        }
        ask.properties[name] = value;
    }
    // Written back from the parsed number, so the text has one form. quickMatch compares fees as
    // text with std::to_string, and a differently written fee would never match.
    ask.properties["t"] = std::to_string(ask.fee);
    return ask;
}

}  // namespace

void Lobby::roomsOfUser(ConnectionId connection, const std::string& self) {
    picojson::array rooms;
    for (const std::string& id : users_[self].rooms) rooms.push_back(jsonText(id));
    picojson::object data;
    data["rooms"] = picojson::value(rooms);
    core_.send(connection, "GRUI", picojson::value(data));
}

// Only an exact fee counts. With a normal fee of 100 and tiers of 500 and 1000, 700 is refused.
bool Lobby::validFee(std::int64_t fee) const {
    if (fee == core_.settings.normalMatchFee) return true;
    for (const RoomTier& tier : core_.settings.rooms) {
        if (tier.fee == fee) return true;
    }
    return false;
}

// Registers the room before anyone has joined, so the next quick match on the strand can already
// find it. The summary must be entered here, because applySummary updates only ids it knows.
std::shared_ptr<Room> Lobby::openRoom(RoomSetup setup, ConnectionId firstPlayer) {
    auto room = std::make_shared<Room>(core_, setup, core_.roomContextFor(firstPlayer));
    core_.addRoom(setup.id, room);
    ++core_.rooms;
    RoomSummary summary;
    summary.id = setup.id;
    summary.code = setup.code;
    summary.isPublic = setup.isPublic;
    summary.maxUser = setup.maxUser;
    summary.turnMs = setup.turnMs;
    // setup is this method's own copy, so an entry that operator[] adds for a missing property
    // reaches neither the caller nor the properties the room was built from.
    summary.fee = setup.properties["t"];
    summary.mode = setup.properties["m"];
    summaries_[setup.id] = summary;
    if (!setup.code.empty()) roomOfCode_[setup.code] = setup.id;
    if (core_.cluster) core_.cluster->roomChanged(summary);
    return room;
}

// Called with attempt 0 for a fresh request and again from joinFinished when a room turned the
// player away. tried then names that room, whose summary may still show a free seat.
void Lobby::quickMatch(ConnectionId connection, const std::string& self, const Request& request,
                       int attempt, std::set<std::string> tried) {
    User& user = users_[self];
    auto refuse = [&](const std::string& why) {
        logWarning(kArea, "refused JR from " + self + ": " + why);
        core_.send(connection, "JR", emptyObject(), true, why);
    };
    // Only the first attempt is checked; later ones carry on a request that already passed.
    if (attempt == 0 && (!user.rooms.empty() || user.pendingJoins > 0)) {
        return refuse("already in a room");
    }
    const RoomAsk ask = readRoomAsk(request.data(), core_.settings);
    if (!ask.problem.empty()) return refuse(ask.problem);
    if (!validFee(ask.fee)) return refuse("no table with that entry fee");
    // The coins are only compared here; startMatch takes the fee.
    if (user.account.figures.coins < ask.fee) return refuse("not enough coins");
    const std::string mode = ask.properties.count("m") ? ask.properties.at("m") : "";
    if (mode != "0") return refuse("a quick match is asked with \"m\" \"0\"");

    // The fullest waiting table of the same kind fills first; of equally full ones, one that
    // runs beside the joiner's connection, so that a table's players share a thread.
    const boost::asio::io_context& near = core_.roomContextFor(connection);
    std::shared_ptr<Room> room;
    // Starting at -1 lets a table with no one seated qualify.
    int roomSeats = -1;
    bool roomNear = false;
    for (const auto& [id, s] : summaries_) {
        if (!s.isPublic || s.running || s.closed || s.mode != "0" || s.maxUser != ask.maxUser ||
            s.turnMs != ask.turnMs || s.fee != std::to_string(ask.fee) || tried.count(id)) {
            continue;
        }
        // Joins still under way count as taken seats. A table for 4 with 2 seated and 2 reserved
        // is full here, though its summary shows room.
        const int seats = s.seated + reserved_[id];
        // Say tables come up with 1 seat far, 2 far, then 2 near: each replaces the one before.
        // Another with 2 seats is then passed over, as a near one is already held, and only 3
        // would beat it.
        if (seats >= s.maxUser || seats < roomSeats || (seats == roomSeats && roomNear)) continue;
        std::shared_ptr<Room> candidate = core_.findRoom(id);
        if (!candidate) continue;
        // Compares addresses: near means the very same io_context object, not an equal one.
        const bool isNear = &candidate->home() == &near;
        if (seats == roomSeats && !isNear) continue;
        room = std::move(candidate);
        roomSeats = seats;
        roomNear = isNear;
    }
    if (!room) {
        RoomSetup setup;
        setup.id = newId();
        setup.isPublic = true;
        setup.maxUser = ask.maxUser;
        setup.turnMs = ask.turnMs;
        setup.properties = ask.properties;
        setup.properties["user_id"] = self;
        room = openRoom(setup, connection);
    }
    JoinAsk join;
    join.connection = connection;
    join.userId = self;
    join.roomId = room->id();
    join.name = user.account.name;
    join.peer = user.peer;
    join.wantSeat = true;
    join.replyCode = "JR";
    join.waitingOnly = true;
    // The whole request travels with the ask, so joinFinished can run the match again from the
    // start. Only this path sets it.
    join.request = std::make_shared<const Request>(request);
    join.attempt = attempt;
    // Both counts go up before the room is asked and come down once in joinFinished. The first
    // holds the seat against other joiners, the second stops the user from asking for another room
    // meanwhile.
    ++reserved_[room->id()];
    ++user.pendingJoins;
    room->join(std::move(join));
}

void Lobby::createRoom(ConnectionId connection, const std::string& self, const Request& request) {
    User& user = users_[self];
    auto refuse = [&](const std::string& why) {
        logWarning(kArea, "refused CR from " + self + ": " + why);
        core_.send(connection, "CR", emptyObject(), true, why);
    };
    if (!user.rooms.empty() || user.pendingJoins > 0) return refuse("already in a room");
    const rapidjson::Value& data = request.data();
    RoomAsk ask = readRoomAsk(data, core_.settings);
    if (!ask.problem.empty()) return refuse(ask.problem);
    if (!validFee(ask.fee)) return refuse("no table with that entry fee");
    if (user.account.figures.coins < ask.fee) return refuse("not enough coins");
    std::string prefix = textField(data, "pre_room_code");
    if (prefix.size() > 3) return refuse("room code prefix too long");
    // The code is kept in capitals, and joinByCode capitalises what is typed, so case does not
    // matter. The cast is needed because isalnum and toupper are undefined for negative char
    // values.
    for (char& c : prefix) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return refuse("room code prefix");
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string code;
    // Made before the code, because the cluster reserves a code under the room's id.
    const std::string roomId = newId();
    // Twenty tries at each length, so at most 60 candidates before giving up. The prefix counts
    // towards the length: "AB" gets 4, then 5, then 6 random characters. The local lookup comes
    // first, so the cluster is asked only about codes free on this node.
    for (std::size_t length = 6; length <= 8 && code.empty(); ++length) {
        for (int tries = 0; tries < 20; ++tries) {
            std::string candidate = prefix + randomCodeCharacters(length - prefix.size());
            // Unique among this node's rooms and, with several nodes, among all of theirs.
            if (!roomOfCode_.count(candidate) &&
                (!core_.cluster || core_.cluster->reserveCode(candidate, roomId))) {
                code = candidate;
                break;
            }
        }
    }
    if (code.empty()) return refuse("no free room code");
    ask.properties["user_id"] = self;
    RoomSetup setup;
    setup.id = roomId;
    setup.code = code;
    setup.isPublic = false;
    setup.maxUser = ask.maxUser;
    setup.turnMs = ask.turnMs;
    setup.properties = ask.properties;
    setup.autostart = flagField(data, "autostart");
    setup.autopack = flagField(data, "autopack");
    setup.gameStartTime = integerField(data, "gst").value_or(0);
    auto room = openRoom(setup, connection);
    JoinAsk join;
    join.connection = connection;
    join.userId = self;
    join.roomId = room->id();
    join.name = user.account.name;
    join.peer = user.peer;
    join.replyCode = "CR";
    join.roomCode = code;
    ++reserved_[room->id()];
    ++user.pendingJoins;
    room->join(std::move(join));
}

void Lobby::joinByCode(ConnectionId connection, const std::string& self, const Request& request) {
    const GameClock::Millis now = core_.clock.now();
    const std::string& address = users_[self].peer.ip;
    // The longer of the two pauses holds, so changing only the account or only the address does
    // not end the wait.
    const GameClock::Millis pause =
        std::max(accountGuesses_.pauseLeft(self, now), addressGuesses_.pauseLeft(address, now));
    if (pause > GameClock::Millis{0}) {
        // Rounded up, so 1 ms shows as 1 second and 1500 ms as 2; a running pause never reads as 0
        // seconds.
        const auto seconds = std::to_string((pause.count() + 999) / 1000);
        logWarning(kArea, "refused JRB from " + self + " at " + address +
                              ": too many wrong codes, " + seconds + " s to wait");
        core_.send(connection, "JRB", emptyObject(), true,
                   "Too many wrong codes. Try again in " + seconds + " seconds.");
        return;
    }
    const rapidjson::Value& data = request.data();
    std::string roomId = textField(data, "roomId");
    std::string code = textField(data, "room_code");
    if (!code.empty()) {
        for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A code given in the request outranks its roomId: an unknown code clears the id instead
        // of falling back on it.
        auto it = roomOfCode_.find(code);
        roomId = it == roomOfCode_.end() ? std::string() : it->second;
    }
    User& user = users_[self];
    // One room at a time, as for "JR" and "CR": a second seat would pay a second fee. Asking
    // again for the room one is already in only answers its snapshot.
    const bool elsewhere =
        user.pendingJoins > 0 || std::any_of(user.rooms.begin(), user.rooms.end(),
                                             [&](const std::string& in) { return in != roomId; });
    // This comes before the guess is counted. With an unknown code roomId is empty, so any room
    // the user is in counts as elsewhere and the answer is the same refusal.
    if (elsewhere) {
        logWarning(kArea, "refused JRB from " + self + ": already in a room");
        core_.send(connection, "JRB", emptyObject(), true, "already in a room");
        return;
    }
    std::shared_ptr<Room> room = roomId.empty() ? nullptr : core_.findRoom(roomId);
    if (!room) {
        // An id that leads to no room counts as a wrong guess just as a code does, against both
        // the account and the address.
        accountGuesses_.failed(self, now);
        addressGuesses_.failed(address, now);
        logWarning(kArea, "refused JRB from " + self + ": no such room");
        core_.send(connection, "JRB", emptyObject(), true, "Invalid Code...!");
        return;
    }
    JoinAsk join;
    join.connection = connection;
    join.userId = self;
    join.roomId = roomId;
    join.name = user.account.name;
    join.peer = user.peer;
    // Without the field a seat is wanted; only a field that is present and reads as false asks for
    // none.
    join.wantSeat = !hasField(data, "isSubscribe") || flagField(data, "isSubscribe");
    join.replyCode = "JRB";
    ++reserved_[roomId];
    ++user.pendingJoins;
    room->join(std::move(join));
}

void Lobby::joinFinished(JoinAsk ask, JoinOutcome outcome, std::optional<RoomSummary> summary) {
    onStrand([this, ask = std::move(ask), outcome, summary = std::move(summary)]() mutable {
        // Applied first, so a further quick match below searches with the room's latest state.
        if (summary) applySummary(std::move(*summary));
        auto reserved = reserved_.find(ask.roomId);
        // If the summary just closed the room, its reservations are already gone and there is
        // nothing to lower.
        if (reserved != reserved_.end() && --reserved->second <= 0) reserved_.erase(reserved);
        auto user = users_.find(ask.userId);
        if (user != users_.end() && user->second.pendingJoins > 0) --user->second.pendingJoins;
        if (outcome == JoinOutcome::joined) return;
        // A user who left or signed in on another connection gets no answer and no further
        // attempt; the counts above are released all the same.
        const bool stillHere = user != users_.end() && user->second.connection == ask.connection;
        if (!stillHere) return;
        // With attempt 3 this still allows attempt 4; after attempt 4, 5 is not below the limit
        // and the refusal goes out.
        if (ask.replyCode == "JR" && ask.request && ask.attempt + 1 < kJoinAttempts) {
            std::set<std::string> tried{ask.roomId};
            quickMatch(ask.connection, ask.userId, *ask.request, ask.attempt + 1, tried);
            return;
        }
        logWarning(kArea, "refused " + ask.replyCode + " from " + ask.userId + ": room " +
                              (outcome == JoinOutcome::full ? "full" : "gone"));
        core_.send(ask.connection, ask.replyCode, emptyObject(), true,
                   outcome == JoinOutcome::full ? "room is full" : "Invalid Code...!");
    });
}

void Lobby::roomChanged(RoomSummary summary) {
    onStrand([this, summary = std::move(summary)]() mutable { applySummary(std::move(summary)); });
}

// The cluster hears of every change, closing included. Closing undoes what openRoom entered:
// summary, code, room and count.
void Lobby::applySummary(RoomSummary summary) {
    if (core_.cluster) core_.cluster->roomChanged(summary);
    if (summary.closed) {
        summaries_.erase(summary.id);
        reserved_.erase(summary.id);
        if (!summary.code.empty()) roomOfCode_.erase(summary.code);
        core_.removeRoom(summary.id);
        --core_.rooms;
        return;
    }
    // An unknown id is ignored, so a summary arriving after the close does not bring the room back
    // into matchmaking.
    if (summaries_.count(summary.id)) summaries_[summary.id] = std::move(summary);
}

void Lobby::memberJoined(std::string roomId, std::string userId) {
    onStrand([this, roomId = std::move(roomId), userId = std::move(userId)] {
        auto user = users_.find(userId);
        if (user == users_.end() || user->second.connection == 0) {
            // Gone while the join was in flight: out again at once.
            if (auto room = core_.findRoom(roomId)) room->leave(userId);
            return;
        }
        user->second.rooms.insert(roomId);
    });
}

void Lobby::memberLeft(std::string roomId, std::string userId) {
    onStrand([this, roomId = std::move(roomId), userId = std::move(userId)] {
        auto user = users_.find(userId);
        if (user == users_.end()) return;
        user->second.rooms.erase(roomId);
        // The room may have been the last thing keeping an offline user cached.
        forgetIfIdle(userId);
    });
}

// Only asks the rooms; the user's own set shrinks in memberLeft.
void Lobby::leaveAllRooms(User& user) {
    for (const std::string& roomId : user.rooms) {
        if (auto room = core_.findRoom(roomId)) room->leave(user.account.id);
    }
}

void Lobby::connectionGone(ConnectionId connection) {
    onStrand([this, connection] {
        auto bound = userOfConnection_.find(connection);
        if (bound == userOfConnection_.end()) return;
        auto user = users_.find(bound->second);
        // Must come before the erase, since bound->second is read here.
        friends_.wentOffline(bound->second, connection);
        userOfConnection_.erase(bound);
        --core_.signedUp;
        // A newer connection has taken over the user: only the old binding goes, and the rooms are
        // not told of a loss.
        if (user == users_.end() || user->second.connection != connection) return;
        // Zeroed before forgetIfIdle, which keeps any user with a connection. If rooms remain, the
        // entry stays, and rejoinRooms can find them later.
        user->second.connection = 0;
        if (core_.cluster) core_.cluster->signedOff(user->first);
        dropFromRooms(user->second);
        forgetIfIdle(user->first);
    });
}

// Reports a lost connection instead of a departure, so the user's set of rooms stays as it is.
void Lobby::dropFromRooms(User& user) {
    for (const std::string& roomId : user.rooms) {
        if (auto room = core_.findRoom(roomId)) room->connectionLost(user.account.id);
    }
}

void Lobby::rejoinRooms(const std::string& userId, ConnectionId connection) {
    auto user = users_.find(userId);
    // If the user has moved to yet another connection, this call is out of date and must not tie
    // the rooms to the old one.
    if (user == users_.end() || user->second.connection != connection) return;
    for (const std::string& roomId : user->second.rooms) {
        if (auto room = core_.findRoom(roomId)) room->rejoin(userId, connection, user->second.peer);
    }
}

}  // namespace server
