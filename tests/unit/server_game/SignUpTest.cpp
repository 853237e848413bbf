/*
 * Plays client sessions against the game server, from sign-up to sign-out. Each test builds its
 * own Harness, sends coded requests such as SIGNUP, UUI and GUI on a connection, then checks the
 * answers recorded for that connection and, in many cases, the accounts in the harness's store.
 * Sign-up has to come first: requests on a connection without a session are dropped silently, and
 * several tests use that silence as proof that no session exists. Tests set or advance the
 * harness's time themselves, so bonuses and the login grace are checked at exact moments.
 */
#include <gtest/gtest.h>

#include <regex>

#include "Harness.h"

namespace server::testing {
namespace {

// Each case takes good sign-up data and spoils one field, so the refusal can be put down to that
// field.
TEST(SignUpRefusals, EachBadSignUpIsAnErrorWithoutAnAccount) {
    struct Case {
        const char* name;
        std::function<void(picojson::object&, const GameSettings&)> spoil;
        std::string expectedMsg;  // empty: any
    };
    const GameSettings settings = testSettings();
    // The two version cases also pin the message, because an outdated client has to be shown the
    // update notice. A version that is absent counts as outdated too.
    const std::vector<Case> cases = {
        {"wrong access key", [](auto& d, auto&) { d["ak"] = picojson::value("wrongkey"); }, ""},
        {"no access key", [](auto& d, auto&) { d.erase("ak"); }, ""},
        {"old version", [](auto& d, auto&) { d["vno"] = picojson::value("0.9.9"); },
         settings.updateNotice},
        {"no version", [](auto& d, auto&) { d.erase("vno"); }, settings.updateNotice},
        {"Facebook", [](auto& d, auto&) { d["ut"] = picojson::value("FACEBOOK"); }, ""},
        {"device id not enciphered", [](auto& d, auto&) { d["dids"] = picojson::value("abc"); },
         ""},
    };
    for (const Case& c : cases) {
        // A fresh server per case: an account let in by one case would otherwise still be in the
        // store when the next case expects it to be empty.
        Harness h(settings);
        const ConnectionId connection = h.connect();
        picojson::value data = h.signUpData("device-1");
        // get<picojson::object>() gives a reference into data, so the spoiled field is what gets
        // sent.
        c.spoil(data.get<picojson::object>(), settings);
        h.send(connection, "SIGNUP", data);
        const std::optional<Received> answer = h.last(connection, "SIGNUP");
        // Stops the whole test when there is no answer, since the checks below dereference it.
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_TRUE(answer->err) << c.name;
        // A plain refusal carries neither the id of a success nor the flag of a ban, which lets a
        // client tell the three outcomes apart.
        EXPECT_FALSE(answer->has("_id")) << c.name;
        EXPECT_FALSE(answer->has("isBan")) << c.name;
        if (!c.expectedMsg.empty()) {
            EXPECT_EQ(answer->msg, c.expectedMsg) << c.name;
        }
        EXPECT_TRUE(h.store.accounts.empty()) << c.name;
        // Still not signed up: requests are dropped.
        h.send(connection, "GUI", json(R"({"uid":"x"})"));
        EXPECT_TRUE(h.to(connection, "GUI").empty()) << c.name;
    }
}

// The key is cleared before the harness is built from the settings. The sign-up data is left
// unspoiled, so the refusal comes from the server's configuration and not from a bad field.
TEST(SignUpRefusals, WithoutAConfiguredAccessKeyNobodySignsUp) {
    GameSettings settings = testSettings();
    settings.accessKey.clear();
    Harness h(settings);
    const ConnectionId connection = h.connect();
    h.send(connection, "SIGNUP", h.signUpData("device-1"));
    EXPECT_TRUE(h.must(connection, "SIGNUP").err);
    EXPECT_TRUE(h.store.accounts.empty());
}

TEST(SignUpRefusals, ABannedAccountGetsTheBanFlagAndItsReason) {
    Harness h;
    std::string id;
    // Signs up once to create the account and hangs up. The id is filled in by the inner call,
    // before the ban is written under it.
    h.disconnect(h.signUp("device-1", &id));
    h.store.accounts[id].banned = true;
    h.store.accounts[id].banReason = "Cheating";
    const ConnectionId connection = h.connect();
    // The same device id leads back to the banned account, so this is a returning player and not a
    // new one.
    h.send(connection, "SIGNUP", h.signUpData("device-1"));
    const std::optional<Received> answer = h.last(connection, "SIGNUP");
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->err);
    EXPECT_EQ(answer->number("isBan"), 1);
    EXPECT_EQ(answer->msg, "Cheating");
    // CC follows a successful sign-up, so its absence shows that the server stopped at the
    // refusal.
    EXPECT_TRUE(h.to(connection, "CC").empty());
}

TEST(SignUpAnswer, CarriesTheIdAndTheWholeConfigurationThenTheCountry) {
    Harness h;
    const ConnectionId connection = h.connect();
    h.send(connection, "SIGNUP", h.signUpData("device-1", "  Asha  "));
    const std::vector<Received> events = h.to(connection);
    // Guards the indexing of events[0] and events[1], and also shows that nothing beyond the
    // answer and the country was sent.
    ASSERT_EQ(events.size(), 2u);
    const Received& answer = events[0];
    EXPECT_EQ(answer.code, "SIGNUP");
    EXPECT_FALSE(answer.err);
    // regex_match has to cover the whole text, so an id of 23 or 25 digits, or one with capitals,
    // fails.
    EXPECT_TRUE(std::regex_match(answer.text("_id"), std::regex("[0-9a-f]{24}")));
    const GameSettings& s = h.settings;
    EXPECT_EQ(answer.number("VIDEO_BONUS_TIME"), s.videoBonusWaitMinutes);
    EXPECT_EQ(answer.number("VIDEO_BONUS_COIN"), s.videoBonusCoins);
    EXPECT_EQ(answer.number("fbBonus"), 0) << "a guest is paid no Facebook bonus";
    EXPECT_EQ(answer.number("NORMAL_MATCH_FEE"), s.normalMatchFee);
    EXPECT_EQ(answer.number("XP_WIN"), s.xpWin);
    EXPECT_EQ(answer.number("XP_LOSE"), s.xpLose);
    // Days count from 1 in the keys and from 0 in the settings: DAILY_BONUS_DAY_5 carries
    // dailyBonus[4].
    for (int day = 1; day <= 5; ++day) {
        EXPECT_EQ(answer.number("DAILY_BONUS_DAY_" + std::to_string(day)), s.dailyBonus[day - 1]);
    }
    // The first sign-up is itself day 1 of the daily bonus, which is why the coins checked at the
    // end are startingCoins plus dailyBonus[0].
    EXPECT_EQ(answer.number("dbd"), 1);
    const picojson::array& rooms = answer.object().at("MATCH_ROOMS").get<picojson::array>();
    // Equal sizes make the index valid in both lists. The loop then also fixes the order, since
    // room i of the answer must be room i of the settings.
    ASSERT_EQ(rooms.size(), s.rooms.size());
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        EXPECT_EQ(rooms[i].get("feeCoin").get<double>(), s.rooms[i].fee);
        EXPECT_EQ(rooms[i].get("winCoin").get<double>(), s.rooms[i].prize);
        EXPECT_EQ(rooms[i].get("roomName").get<std::string>(), s.rooms[i].name);
    }
    EXPECT_EQ(events[1].code, "CC");
    EXPECT_EQ(events[1].text("country_code"), s.defaultCountryCode);

    const Account& account = h.store.accounts.at(answer.text("_id"));
    // The name was sent with two spaces on either side and is stored trimmed.
    EXPECT_EQ(account.name, "Asha");
    EXPECT_EQ(account.figures.coins, s.startingCoins + s.dailyBonus[0]);
}

TEST(DailyBonus, ConsecutiveDaysClimbToFiveAndAGapStartsAgain) {
    Harness h;
    const std::int64_t day = 86400;
    // One hour into day 20000 counted from the Unix epoch. Three hours later it is still that day,
    // so the second step falls inside a day already paid.
    const std::int64_t start = 20000 * day + 3600;
    struct Step {
        std::int64_t at;
        int dbd;
    };
    // A second sign-up on the same day gives 0. The sixth day in a row stays at 5, and the last
    // step leaves out a whole day (day 5 to day 7 after the start), which takes the count back to
    // 1.
    const std::vector<Step> steps = {
        {start, 1},           {start + 3 * 3600, 0}, {start + day, 2},     {start + 2 * day, 3},
        {start + 3 * day, 4}, {start + 4 * day, 5},  {start + 5 * day, 5}, {start + 7 * day, 1},
    };
    // Runs on through all steps, so a bonus paid twice or left out shows at once and in every
    // later step.
    std::int64_t expectedCoins = h.settings.startingCoins;
    std::string id;
    for (const Step& step : steps) {
        h.clock.setUnixSeconds(step.at);
        const ConnectionId connection = h.connect();
        h.send(connection, "SIGNUP", h.signUpData("device-1"));
        const std::optional<Received> answer = h.last(connection, "SIGNUP");
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->number("dbd"), step.dbd) << "at " << step.at;
        // A dbd of 0 pays nothing and must not reach the array, where it would give index -1.
        if (step.dbd > 0) expectedCoins += h.settings.dailyBonus[step.dbd - 1];
        id = answer->text("_id");
        EXPECT_EQ(h.store.accounts.at(id).figures.coins, expectedCoins) << "at " << step.at;
        // Without this the next sign-up would find the device still connected and set off the
        // double login handled in the LoginAlert test.
        h.disconnect(connection);
    }
}

TEST(LoginAlert, TheOlderConnectionIsToldLeavesItsRoomAndIsClosedAfterTheGrace) {
    Harness h;
    const ConnectionId first = h.signUp("device-1");
    h.send(
        first, "JR",
        json(
            R"({"isJoinPlay":"true","isSubscribe":"true","property":{"maxUser":"2","turnTimer":"30000","m":"0","t":"100"}})"));
    // The room id must be read before clear(). The counts further down are meant for what the
    // second sign-up sets off.
    const std::string roomId = h.must(first, "JR").text("_id");
    h.clear();
    const ConnectionId second = h.signUp("device-1");
    EXPECT_EQ(h.to(first, "LOGIN_ALERT").size(), 1u);
    EXPECT_EQ(h.to(first, "RU").size(), 1u) << "its room is left";
    EXPECT_TRUE(h.outbox.closed.empty()) << "not before the grace";
    // Advancing by exactly the grace is enough, so the limit itself already counts as expired.
    h.advance(std::chrono::milliseconds(h.settings.loginAlertGraceMs));
    // Comparing the whole list also shows that the newer connection was not closed.
    EXPECT_EQ(h.outbox.closed, std::vector<ConnectionId>{first});
    // The old connection no longer acts for the account.
    h.send(first, "GUI", json(R"({"uid":"abc"})"));
    EXPECT_TRUE(h.to(first, "GUI").empty());
    // Asked on the second connection, which has a session, so the silence is about the room and
    // not about a dropped request.
    h.send(second, "CRI", json(R"({"roomId":")" + roomId + R"("})"));
    EXPECT_TRUE(h.to(second, "CRI").empty()) << "the room went with its last user";
}

// The push id is stored first, so its absence from a record would mean it was withheld. Account a
// then looks up itself, b and an id without an account, all over the same connection.
TEST(UserInfo, OwnRecordCarriesThePushIdOthersDoNotUnknownIsAnError) {
    Harness h;
    std::string a, b;
    const ConnectionId ca = h.signUp("device-a", &a, "Asha");
    h.signUp("device-b", &b, "Bela");
    h.send(ca, "UUI", json(R"({"fields":{"pushid":"push-a"}})"));
    h.send(ca, "GUI", json(R"({"uid":")" + a + R"("})"));
    const std::optional<Received> own = h.last(ca, "GUI");
    ASSERT_TRUE(own.has_value());
    EXPECT_FALSE(own->err);
    for (const char* key :
         {"_id", "uname", "coins", "level", "xp_points", "total_match", "total_win", "total_lose",
          "player_match_2", "player_match_3", "player_match_4", "country_code"}) {
        EXPECT_TRUE(own->has(key)) << key;
    }
    EXPECT_EQ(own->text("pushid"), "push-a");
    EXPECT_EQ(own->number("level"), 1);

    h.send(ca, "GUI", json(R"({"uid":")" + b + R"("})"));
    EXPECT_EQ(h.must(ca, "GUI").text("uname"), "Bela");
    EXPECT_FALSE(h.must(ca, "GUI").has("pushid"));
    // The id has the right form, 24 hex digits, so the error is for an unknown account and not for
    // a malformed id.
    h.send(ca, "GUI", json(R"({"uid":"ffffffffffffffffffffffff"})"));
    EXPECT_TRUE(h.must(ca, "GUI").err);
}

TEST(UpdateUserInfo, NamesAreCheckedAndApplied) {
    struct Case {
        std::string sent;
        bool applied;
        std::string stored;
    };
    // Outer spaces are trimmed and inner ones kept. Empty names, names of twelve letters and names
    // with a control character are refused. The last name is three characters in five bytes of
    // UTF-8 and must come back byte for byte.
    const std::vector<Case> cases = {
        {"Ravi", true, "Ravi"},   {"  Ravi K  ", true, "Ravi K"},
        {"", false, ""},          {"abcdefghijkl", false, ""},
        {"tab\there", false, ""}, {"\xc3\xa9t\xc3\xa9", true, "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases) {
        Harness h;
        std::string id;
        // Starting from a known name makes a refusal visible: the account must still be called
        // Start.
        const ConnectionId connection = h.signUp("device-1", &id, "Start");
        picojson::object fields;
        fields["uname"] = picojson::value(c.sent);
        picojson::object data;
        data["fields"] = picojson::value(fields);
        h.send(connection, "UUI", picojson::value(data));
        const std::optional<Received> answer = h.last(connection, "UUI");
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->err, !c.applied) << c.sent;
        EXPECT_EQ(h.store.accounts.at(id).name, c.applied ? c.stored : "Start") << c.sent;
    }
}

// A claim that is turned down is answered without err, so a client learns the real figures from
// GUI and not from the UUI answer's error flag.
TEST(UpdateUserInfo, ClaimsTheLedgerCannotExplainAreNotStoredButAnswered) {
    Harness h;
    std::string id;
    const ConnectionId connection = h.signUp("device-1", &id);
    // A copy, not a reference: it must keep the old figures while the account in the store may
    // change.
    const AccountFigures before = h.store.accounts.at(id).figures;
    // The account has just signed up and has played nothing, so no match accounts for these wins,
    // coins or points. The third claim is consistent in itself and is still not stored.
    const std::vector<std::string> claims = {
        R"({"coins":999999})",
        R"({"total_win":5})",
        R"({"coins":1000000,"total_win":1,"xp_points":10,"level":2})",
        R"({"xp_points":-5})",
        R"({"total_match":1,"coins":1000,"player_match_2":1})",
    };
    for (const std::string& claim : claims) {
        h.sendText(connection, "UUI", R"({"fields":)" + claim + "}");
        const std::optional<Received> answer = h.last(connection, "UUI");
        ASSERT_TRUE(answer.has_value()) << claim;
        EXPECT_FALSE(answer->err) << claim;
        // Since no claim may change anything, the same starting figures serve as the yardstick for
        // each of them.
        const AccountFigures& now = h.store.accounts.at(id).figures;
        EXPECT_EQ(now.coins, before.coins) << claim;
        EXPECT_EQ(now.totalWin, before.totalWin) << claim;
        EXPECT_EQ(now.xp, before.xp) << claim;
        EXPECT_EQ(now.totalMatch, before.totalMatch) << claim;
    }
    h.send(connection, "GUI", json(R"({"uid":")" + id + R"("})"));
    EXPECT_EQ(h.must(connection, "GUI").number("coins"), before.coins);
}

TEST(UpdateUserInfo, AVideoBonusIsCreditedAtMostOncePerWait) {
    Harness h;
    std::string id;
    const ConnectionId connection = h.signUp("device-1", &id);
    const std::int64_t coins = h.store.accounts.at(id).figures.coins;
    const std::int64_t bonus = h.settings.videoBonusCoins;
    // The client sends its new balance, not the amount added. With 1000 coins and a bonus of 50 it
    // would claim 1050.
    auto claim = [&](std::int64_t value) {
        h.sendText(connection, "UUI", R"({"fields":{"coins":)" + std::to_string(value) + "}}");
    };
    // One coin too many rejects the whole claim rather than paying part of it. It does not use up
    // the bonus either, as the next claim succeeds.
    claim(coins + bonus + 1);
    EXPECT_EQ(h.store.accounts.at(id).figures.coins, coins) << "more than the bonus";
    claim(coins + bonus);
    EXPECT_EQ(h.store.accounts.at(id).figures.coins, coins + bonus);
    // Exactly one bonus above the present balance, so the amount is right and the wait is what
    // holds it back. The same value is accepted once the wait is over.
    claim(coins + 2 * bonus);
    EXPECT_EQ(h.store.accounts.at(id).figures.coins, coins + bonus) << "within the wait";
    h.advance(std::chrono::minutes(h.settings.videoBonusWaitMinutes));
    claim(coins + 2 * bonus);
    EXPECT_EQ(h.store.accounts.at(id).figures.coins, coins + 2 * bonus);
}

TEST(SignOut, EndsTheSessionForItsOwnDeviceOnly) {
    Harness h;
    std::string id;
    const ConnectionId connection = h.signUp("device-1", &id);
    // A foreign device id is an error and leaves the session alone, otherwise the second SIGNOUT
    // could not be answered.
    h.sendText(connection, "SIGNOUT", R"({"did":"not-mine"})");
    EXPECT_TRUE(h.must(connection, "SIGNOUT").err);
    picojson::object data;
    // Sign-out takes the device id in the form in which sign-up sends it, so it is copied from
    // dids.
    data["did"] = h.signUpData("device-1").get("dids");
    h.send(connection, "SIGNOUT", picojson::value(data));
    EXPECT_FALSE(h.must(connection, "SIGNOUT").err);
    h.send(connection, "GUI", json(R"({"uid":")" + id + R"("})"));
    EXPECT_TRUE(h.to(connection, "GUI").empty());
}

}  // namespace
}  // namespace server::testing
