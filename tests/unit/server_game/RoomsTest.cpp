/*
 * Drives the server's room requests through a Harness: guests sign up, send text requests on their
 * connections, and the tests read what each connection was sent back or pushed. Ids and codes
 * taken from one reply feed the next request, so the order of sends within a test matters. Every
 * test builds its own Harness, some one per case, so rooms and replies of one do not reach
 * another. Received messages pile up until h.clear(), which the tests call where an absent message
 * has to be told from an earlier one.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "RoomRequests.h"

namespace server::testing {
namespace {

// Seats count from 1, as the keys u1, u2 and so on do. The result refers into the snapshot, so the
// snapshot must outlive it. A seat the table does not have makes at() throw, which fails the test
// instead of reading nothing.
const picojson::object& seat(const Received& snapshot, int n) {
    return snapshot.object().at("u" + std::to_string(n)).get<picojson::object>();
}

// Players join one by one, and after each join both sides are checked: the newcomer's own snapshot
// and the push to those already seated. Player i, counted from 0, must get seat i + 1.
TEST(QuickMatch, FillsTwoThreeAndFourSeatTablesInSeatOrder) {
    for (int size = 2; size <= 4; ++size) {
        Harness h;
        std::vector<std::string> ids;
        std::vector<ConnectionId> connections;
        std::set<std::string> rooms;
        for (int i = 0; i < size; ++i) {
            std::string id;
            const ConnectionId c =
                h.signUp("device-" + std::to_string(i), &id, "P" + std::to_string(i));
            h.sendText(c, "JR", quickMatchData(size));
            const std::optional<Received> snapshot = h.last(c, "JR");
            ASSERT_TRUE(snapshot.has_value());
            ASSERT_FALSE(snapshot->err);
            rooms.insert(snapshot->text("_id"));
            EXPECT_EQ(seat(*snapshot, i + 1).at("id").get<std::string>(), id);
            EXPECT_EQ(seat(*snapshot, i + 1).at("lock").get<double>(), 1);
            // The seats after the newcomer's are still open. At a table of three the first player
            // sees seats 2 and 3 unlocked, and the last player leaves this loop nothing to check.
            for (int free = i + 2; free <= size; ++free) {
                EXPECT_EQ(seat(*snapshot, free).at("lock").get<double>(), 0);
            }
            // Everybody already there hears of the newcomer, with its seat.
            for (std::size_t k = 0; k < connections.size(); ++k) {
                // Earlier arrivals left their own NU on these connections, so the last one is
                // read: the first player at a table of four gets sno 2, 3 and 4 in turn.
                const std::optional<Received> nu = h.last(connections[k], "NU");
                ASSERT_TRUE(nu.has_value()) << "size " << size << " user " << k;
                EXPECT_EQ(nu->number("sno"), i + 1);
                EXPECT_EQ(nu->text("id"), id);
                EXPECT_EQ(nu->text("isScrb"), "true");
            }
            // Added only after the checks above, because the newcomer gets a snapshot and the loop
            // over connections must cover just those who were there before.
            connections.push_back(c);
            ids.push_back(id);
        }
        // A set with one id left means that every player was answered with the same room.
        EXPECT_EQ(rooms.size(), 1u) << "size " << size;
        // The next player starts a new table.
        const ConnectionId extra = h.signUp("device-extra");
        h.sendText(extra, "JR", quickMatchData(size));
        EXPECT_EQ(rooms.count(h.must(extra, "JR").text("_id")), 0u);
    }
}

// One player waits at a two-seat table with fee 100 and a turn of 30000, and each case asks for a
// table that differs from it in one point. Only an ask equal in all points may be seated beside
// the waiting player.
TEST(QuickMatch, TablesDifferByFeeTurnAndSizeAndBadAsksAreRefused) {
    Harness h;
    const ConnectionId a = h.signUp("device-a");
    h.sendText(a, "JR", quickMatchData(2, "100"));
    const std::string room = h.must(a, "JR").text("_id");
    struct Case {
        const char* name;
        std::string data;
        bool sameRoom;
        bool err;
    };
    // The matching ask has to come last. It takes the only free seat, and after that a later ask
    // would land elsewhere because the table is full, whatever its fee or size.
    const std::vector<Case> cases = {
        {"other fee", quickMatchData(2, "500"), false, false},
        {"other turn time", quickMatchData(2, "100", "20000"), false, false},
        {"other size", quickMatchData(3, "100"), false, false},
        {"fee of no table", quickMatchData(2, "-50"), false, true},
        {"fee above the coins", quickMatchData(2, "5000"), false, true},
        {"five seats", quickMatchData(5), false, true},
        {"no property", R"({"isSubscribe":"true"})", false, true},
        {"same kind", quickMatchData(2, "100"), true, false},
    };
    int device = 0;
    for (const Case& c : cases) {
        // Each case needs a new device, since a player who already sits in a room is refused
        // another, as the end of this test shows.
        const ConnectionId joiner = h.signUp("joiner-" + std::to_string(device++));
        h.sendText(joiner, "JR", c.data);
        const std::optional<Received> answer = h.last(joiner, "JR");
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_EQ(answer->err, c.err) << c.name;
        // A refusal seats nobody, so there is no room id to compare.
        if (!c.err) {
            EXPECT_EQ(answer->text("_id") == room, c.sameRoom) << c.name;
        }
    }
    h.sendText(a, "JR", quickMatchData(2));
    EXPECT_TRUE(h.must(a, "JR").err) << "already in a room";
}

TEST(Snapshot, CarriesExactlyTheFieldsTheClientReads) {
    Harness h;
    std::string id;
    const ConnectionId c = h.signUp("device-1", &id, "Asha");
    h.sendText(c, "JR", quickMatchData(3));
    const Received s = h.must(c, "JR");
    for (const char* key : {"_id", "gs", "autostart", "autopack", "usercount", "gst", "cturn",
                            "property", "u1", "u2", "u3", "join"}) {
        EXPECT_TRUE(s.has(key)) << key;
    }
    // Seats beyond the table's size are left out of the snapshot altogether, not sent as locked:
    // three seats give u1 to u3.
    EXPECT_FALSE(s.has("u4"));
    EXPECT_EQ(s.number("gs"), 0);
    // The request sent all four values as strings. In the snapshot maxUser and turnTimer are
    // numbers while m and t stay strings, and picojson's get fails on the wrong type, so these
    // lines fix the types as well as the values.
    const picojson::object& property = s.object().at("property").get<picojson::object>();
    EXPECT_EQ(property.at("maxUser").get<double>(), 3);
    EXPECT_EQ(property.at("turnTimer").get<double>(), 30000);
    EXPECT_EQ(property.at("m").get<std::string>(), "0");
    EXPECT_EQ(property.at("t").get<std::string>(), "100");
    const picojson::object& me = seat(s, 1);
    for (const char* key : {"lock", "un", "id", "isScrb", "isJoin"}) {
        EXPECT_TRUE(me.count(key)) << key;
    }
    // A player's address is nobody else's business.
    EXPECT_FALSE(me.count("ip"));
    EXPECT_FALSE(me.count("port"));
    EXPECT_EQ(me.at("un").get<std::string>(), "Asha");
    EXPECT_TRUE(me.at("isScrb").get<bool>());
}

TEST(PrivateRooms, CodesAreUniqueAndJoinCaseInsensitively) {
    Harness h;
    std::string creator;
    const ConnectionId a = h.signUp("device-a", &creator);
    std::set<std::string> codes;
    h.sendText(a, "CR", createRoomData("02"));
    const std::optional<Received> created = h.last(a, "CR");
    ASSERT_TRUE(created.has_value());
    ASSERT_FALSE(created->err);
    const std::string code = created->text("room_code");
    // The creator's prefix comes first, followed by four to six capitals or digits, so a code here
    // is six to eight characters long.
    EXPECT_TRUE(std::regex_match(code, std::regex("02[A-Z0-9]{4,6}"))) << code;
    // The request named "someone-else" as user_id. The room carries the id of the signed-up sender
    // instead, so a client cannot create a room in another player's name.
    EXPECT_EQ(created->object().at("property").get("user_id").get<std::string>(), creator);
    EXPECT_EQ(seat(*created, 1).at("id").get<std::string>(), creator);
    codes.insert(code);
    // Each further room needs its own creator, because one player holds one room at a time. All
    // use the same prefix, so only the part after it can keep the codes apart.
    for (int i = 0; i < 30; ++i) {
        const ConnectionId other = h.signUp("creator-" + std::to_string(i));
        h.sendText(other, "CR", createRoomData("02"));
        codes.insert(h.must(other, "CR").text("room_code"));
    }
    // The first code and the 30 from the loop, with no two alike.
    EXPECT_EQ(codes.size(), 31u);

    std::string lower = code;
    // Digits pass through tolower unchanged. The cast to unsigned char is needed because tolower
    // is undefined for negative char values.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const ConnectionId b = h.signUp("device-b");
    h.sendText(b, "JRB", R"({"isSubscribe":"true","room_code":")" + lower + R"("})");
    const std::optional<Received> joined = h.last(b, "JRB");
    ASSERT_TRUE(joined.has_value());
    EXPECT_FALSE(joined->err);
    EXPECT_EQ(joined->text("_id"), created->text("_id"));
    EXPECT_EQ(h.must(a, "NU").number("sno"), 2);

    const ConnectionId c = h.signUp("device-c");
    h.sendText(c, "JRB", R"({"isSubscribe":"true","room_code":"02ZZZZZZ"})");
    EXPECT_TRUE(h.must(c, "JRB").err) << "unknown code";
    // The refused code left this player without a room, so it may ask again. The room has four
    // seats and two are taken, so the third player fits.
    h.sendText(c, "JRB", R"({"isSubscribe":"true","roomId":")" + created->text("_id") + R"("})");
    EXPECT_FALSE(h.must(c, "JRB").err) << "by id";
}

TEST(PrivateRooms, BadCreateRequestsAreRefused) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"prefix too long", createRoomData("0123")},
        {"prefix not alphanumeric", createRoomData("0'")},
        {"fee of no table", createRoomData("02", "123")},
        {"no property", R"({"pre_room_code":"02"})"},
    };
    for (const auto& [name, data] : cases) {
        // A new Harness for each case keeps the room count at zero beforehand, so the count below
        // shows whether this one refused request left a room behind.
        Harness h;
        const ConnectionId a = h.signUp("device-a");
        h.sendText(a, "CR", data);
        const std::optional<Received> answer = h.last(a, "CR");
        ASSERT_TRUE(answer.has_value()) << name;
        EXPECT_TRUE(answer->err) << name;
        EXPECT_EQ(h.service->counters().rooms, 0u) << name;
    }
}

TEST(JoinById, AFullRoomIsRefusedARunningOneAnswersWithGameStateOne) {
    Harness h;
    std::string roomId;
    const std::vector<ConnectionId> players = fullTable(h, 2, nullptr, &roomId);
    // The table of two is full with the players above, so this third player can never get a seat;
    // only the room's state changes between its two asks.
    const ConnectionId late = h.signUp("device-late");
    h.sendText(late, "JRB", R"({"isSubscribe":"true","roomId":")" + roomId + R"("})");
    EXPECT_TRUE(h.must(late, "JRB").err) << "full";

    // Once the game is started, the very ask that was just refused is answered with gs 1. The
    // clock is not moved in between, so the state changes with the request itself.
    h.sendText(players[0], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    h.sendText(late, "JRB", R"({"isSubscribe":"true","roomId":")" + roomId + R"("})");
    const std::optional<Received> running = h.last(late, "JRB");
    ASSERT_TRUE(running.has_value());
    EXPECT_FALSE(running->err);
    EXPECT_EQ(running->number("gs"), 1);
    // The client leaves at once; it had no seat.
    h.sendText(late, "RU", roomData(roomId));
    const std::optional<Received> left = h.last(late, "RU");
    ASSERT_TRUE(left.has_value());
    // A sno of -1 stands for no seat. The seated players get the same number, which tells them
    // that none of their seats was freed.
    EXPECT_EQ(left->number("sno"), -1);
    EXPECT_EQ(h.must(players[0], "RU").number("sno"), -1);
}

// A second room would be a second fee and a second match at once.
TEST(JoinById, APlayerAlreadyInARoomIsRefusedAnotherButGetsItsOwnAgain) {
    struct Case {
        const char* in;  // how the player sits in its first room
        bool byCode;     // how it asks for the other one
    };
    for (const Case& c :
         {Case{"JR", false}, Case{"JR", true}, Case{"CR", false}, Case{"CR", true}}) {
        SCOPED_TRACE(std::string(c.in) + (c.byCode ? " then a code" : " then an id"));
        Harness h;
        // The host's room has four seats and only the host in it, so a refusal below cannot come
        // from a full room.
        const ConnectionId host = h.signUp("device-host");
        h.sendText(host, "CR", createRoomData("02"));
        const Received other = h.must(host, "CR");
        std::string id;
        const ConnectionId player = h.signUp("device-player", &id);
        h.sendText(player, c.in, std::string(c.in) == "JR" ? quickMatchData(2) : createRoomData());
        const std::string own = h.must(player, c.in).text("_id");

        const std::string ask = c.byCode ? R"("room_code":")" + other.text("room_code") + "\""
                                         : R"("roomId":")" + other.text("_id") + "\"";
        h.sendText(player, "JRB", R"({"isSubscribe":"true",)" + ask + "}");
        EXPECT_TRUE(h.must(player, "JRB").err);
        EXPECT_TRUE(h.to(host, "NU").empty()) << "nobody arrived in the other room";
        h.sendText(player, "GRUI", "{}");
        // The list is compared as serialized text, so it must hold the player's first room and
        // nothing else.
        EXPECT_EQ(h.must(player, "GRUI").object().at("rooms").serialize(), "[\"" + own + "\"]");

        h.sendText(player, "JRB", R"({"isSubscribe":"true","roomId":")" + own + R"("})");
        EXPECT_FALSE(h.must(player, "JRB").err);
        EXPECT_EQ(h.must(player, "JRB").text("_id"), own);
    }
}

TEST(Leaving, EverybodyHearsItAndTheLastOneOutDeletesTheRoom) {
    Harness h;
    std::vector<std::string> ids;
    std::string roomId;
    const std::vector<ConnectionId> c = fullTable(h, 3, &ids, &roomId);
    EXPECT_EQ(h.service->counters().rooms, 1u);
    h.sendText(c[1], "RU", roomData(roomId));
    // The loop includes the player who left: it gets the same RU as those who stay.
    for (ConnectionId each : c) {
        const std::optional<Received> ru = h.last(each, "RU");
        ASSERT_TRUE(ru.has_value());
        EXPECT_EQ(ru->number("sno"), 2);
        EXPECT_EQ(ru->text("id"), ids[1]);
    }
    // A dropped connection leaves the same way.
    h.disconnect(c[0]);
    EXPECT_EQ(h.must(c[2], "RU").text("id"), ids[0]);
    // The freed seat is offered again, lowest first.
    const ConnectionId next = h.signUp("device-next");
    h.sendText(next, "JR", quickMatchData(3));
    EXPECT_EQ(h.must(next, "JR").text("_id"), roomId);
    // Seats 1 and 2 are both free here and seat 3 is still held, so the newcomer gets number 1.
    EXPECT_EQ(h.must(c[2], "NU").number("sno"), 1);
    h.sendText(next, "RU", roomData(roomId));
    h.sendText(c[2], "RU", roomData(roomId));
    // The last two members have now left, one after the other, and the room count falls from 1 to
    // 0.
    EXPECT_EQ(h.service->counters().rooms, 0u);
    // No CRI was sent before in this test, so an empty list proves that a request for a deleted
    // room gets no answer at all.
    h.sendText(c[2], "CRI", roomData(roomId));
    EXPECT_TRUE(h.to(c[2], "CRI").empty());
}

TEST(RoomProperties, MembersChangeThemOutsidersAndReservedNamesCannot) {
    Harness h;
    std::string roomId;
    const std::vector<ConnectionId> c = fullTable(h, 2, nullptr, &roomId);
    const ConnectionId outsider = h.signUp("device-out");
    // The joins filled the outbox. It is emptied so that the next check sees only what the
    // outsider's request causes, which must be nothing, not even an error reply.
    h.clear();
    h.sendText(outsider, "CRP", roomData(roomId, R"("property":{"m":"10"})"));
    EXPECT_TRUE(h.outbox.events.empty()) << "not in the room";

    // One request mixes allowed and reserved names. The reserved maxUser is dropped while m and x
    // still take effect, so a reserved name does not void the rest.
    h.sendText(c[0], "CRP", roomData(roomId, R"("property":{"m":"10","maxUser":"9","x":"y"})"));
    for (ConnectionId each : c) {
        const std::optional<Received> crp = h.last(each, "CRP");
        ASSERT_TRUE(crp.has_value());
        const picojson::object& changed =
            crp->object().at("changedProperty").get<picojson::object>();
        EXPECT_EQ(changed.at("m").get<std::string>(), "10");
        EXPECT_EQ(changed.at("x").get<std::string>(), "y");
        EXPECT_FALSE(changed.count("maxUser"));
        // The value before the change: the quick match was asked for with m "0".
        EXPECT_EQ(crp->object().at("oldProperty").get("m").get<std::string>(), "0");
    }
    h.sendText(c[1], "GRP", roomData(roomId));
    // The other member reads the stored properties, which shows that the 9 asked for above never
    // reached the room.
    EXPECT_EQ(h.must(c[1], "GRP").text("maxUser"), "2");
    EXPECT_EQ(h.must(c[1], "GRP").text("m"), "10");

    // The accepted change above left a CRP on this connection. Without clearing, the check for
    // silence would find that one.
    h.clear();
    h.sendText(c[0], "CRP", roomData(roomId, R"("property":{"t":"0"})"));
    EXPECT_TRUE(h.to(c[0], "CRP").empty()) << "the fee is fixed";
}

}  // namespace
}  // namespace server::testing
