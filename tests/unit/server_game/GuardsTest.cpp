// What keeps one player or one address from taking what is others': the guest secret, the
// bounds on new accounts, idle connections, watchers, property changes, messages and code
// guesses.
#include <gtest/gtest.h>

#include <regex>

#include "RoomRequests.h"
#include "protocol/Envelope.h"
#include "server/game/GuestSecret.h"

namespace server::testing {
namespace {

// Data for a SENDMSG request. It goes through picojson, so quotes in `text` are escaped, unlike in
// byCode, which pastes its code in as it is.
std::string chat(const std::string& roomId, const std::string& text) {
    picojson::object data;
    data["msg"] = picojson::value(text);
    data["receiverId"] = picojson::value("");
    data["roomId"] = picojson::value(roomId);
    data["type"] = picojson::value("NORMAL");
    return picojson::value(data).serialize();
}

// Data for a JRB request. The flag travels as the text "true" or "false", not as a JSON boolean;
// with `seat` false the sender comes in as a watcher and takes no seat.
std::string byCode(const std::string& code, bool seat = true) {
    return R"({"isSubscribe":")" + std::string(seat ? "true" : "false") + R"(","room_code":")" +
           code + R"("})";
}

// A sign-up of `device` presenting `secret` ("" presents none); the answer.
Received signUpWith(Harness& h, ConnectionId c, const std::string& device,
                    const std::string& secret) {
    picojson::value data = h.signUpData(device);
    // signUpData adds the secret the harness remembers for this device. It is removed so that
    // `secret` alone decides what the server sees, even after earlier sign-ups of the same device.
    data.get<picojson::object>().erase("gsec");
    if (!secret.empty()) data.get<picojson::object>()["gsec"] = picojson::value(secret);
    h.send(c, "SIGNUP", data);
    return h.must(c, "SIGNUP");
}

TEST(GuestSecret, OnceTheDeviceHasPresentedItTheAccountOpensOnlyWithIt) {
    Harness h;
    const Received first = signUpWith(h, h.connect(), "device-1", "");
    ASSERT_FALSE(first.err);
    const std::string secret = first.text("gsec");
    EXPECT_TRUE(std::regex_match(secret, std::regex("[0-9a-f]{32}")));
    // A reference rather than a copy: the check after the confirming sign-up reads the same
    // account again and has to see the hash that replaced the pending one.
    const Account& stored = h.store.accounts.at(first.text("_id"));
    EXPECT_EQ(stored.guestSecretHash, pendingGuestSecret(secret)) << "pending, and only a hash";
    EXPECT_EQ(stored.guestSecretHash.find(secret), std::string::npos);

    // Presenting the pending secret is what confirms it: the stored value changes from the pending
    // form to the plain hash, and from here on the account is held by that secret.
    const Received confirming = signUpWith(h, h.connect(), "device-1", secret);
    ASSERT_FALSE(confirming.err);
    EXPECT_FALSE(confirming.has("gsec")) << "nothing new to keep";
    EXPECT_EQ(stored.guestSecretHash, guestSecretHash(secret));

    struct Case {
        const char* name;
        std::string presented;
        bool opens;
    };
    // The wrong secret has the right length and alphabet, so it is refused for its value. The one
    // with a character added would pass a check that compared only the first 32. The right secret
    // comes last, which shows that three refusals before it neither lock the account nor replace
    // what is stored.
    const std::vector<Case> cases = {
        {"no secret", "", false},
        {"a wrong one", std::string(32, 'a'), false},
        {"the secret with one more character", secret + "0", false},
        {"the secret", secret, true},
    };
    for (const Case& c : cases) {
        const Received answer = signUpWith(h, h.connect(), "device-1", c.presented);
        EXPECT_EQ(answer.err, !c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(answer.text("_id"), first.text("_id")) << c.name;
            EXPECT_FALSE(answer.has("gsec")) << c.name;
        } else {
            EXPECT_FALSE(answer.has("_id")) << c.name;
            EXPECT_EQ(answer.msg, "This guest account belongs to another device.") << c.name;
        }
    }
}

// A secret that was issued but never presented must not lock the account, since the server cannot
// know whether its answer arrived. Four sign-ups walk through that: the first three each issue a
// new secret, and only the fourth confirms one.
TEST(GuestSecret, AnAnswerLostOnItsWayLocksNobodyOut) {
    Harness h;
    const Received lost = signUpWith(h, h.connect(), "device-1", "");
    // The device never got that answer: it signs up again with nothing, and again with the
    // stale secret; each opens and issues the one to keep instead.
    const Received again = signUpWith(h, h.connect(), "device-1", "");
    ASSERT_FALSE(again.err);
    EXPECT_EQ(again.text("_id"), lost.text("_id"));
    EXPECT_NE(again.text("gsec"), lost.text("gsec"));
    // This secret was already replaced by the one in `again`, so it matches nothing stored. It
    // still opens the account because no secret has been confirmed yet.
    const Received stale = signUpWith(h, h.connect(), "device-1", lost.text("gsec"));
    ASSERT_FALSE(stale.err);
    const std::string kept = stale.text("gsec");
    ASSERT_FALSE(kept.empty());
    // The order of these two checks matters. Signing up with `kept` confirms it, and only then is
    // an empty secret refused; the other way round, the empty one would open the account and
    // replace `kept`.
    EXPECT_FALSE(signUpWith(h, h.connect(), "device-1", kept).err);
    EXPECT_TRUE(signUpWith(h, h.connect(), "device-1", "").err) << "held from now on";
}

TEST(GuestSecret, AnAccountMadeBeforeOpensWithoutOneAndGetsItThen) {
    Harness h;
    const Received made = signUpWith(h, h.connect(), "device-1", "");
    // Not const, because the test edits the stored account in place. The same reference later
    // shows the pending secret the next sign-up wrote.
    Account& stored = h.store.accounts.at(made.text("_id"));
    stored.guestSecretHash.clear();  // as a database from before the secrets holds it
    // With no hash stored there is nothing to compare with, so even an unknown secret opens the
    // account, and the answer brings a new one to keep.
    const Received again = signUpWith(h, h.connect(), "device-1", "whatever-it-had");
    ASSERT_FALSE(again.err);
    EXPECT_EQ(again.text("_id"), made.text("_id"));
    EXPECT_EQ(stored.guestSecretHash, pendingGuestSecret(again.text("gsec")));
}

TEST(GuestSecret, AStoreThatCannotKeepItStillLetsThePlayerIn) {
    Harness h;
    const Received made = signUpWith(h, h.connect(), "device-1", "");
    // An account without a hash needs a new secret, and so a write. Writes start to fail only
    // after the account was made, because making it needs the store too.
    h.store.accounts.at(made.text("_id")).guestSecretHash.clear();
    h.store.failWrites = true;
    const Received again = signUpWith(h, h.connect(), "device-1", "");
    EXPECT_FALSE(again.err);
    EXPECT_FALSE(again.has("gsec")) << "no secret the store does not hold";
}

TEST(NewAccounts, OneAddressGetsABurstThenARateAndOthersAreNotHeldUp) {
    GameSettings settings = testSettings();
    settings.newAccountBurst = 3;
    settings.newAccountsPerHour = 1;
    Harness h(settings);
    // The manual clock stands still during the loop, so nothing refills: sign-ups 0, 1 and 2 use
    // up the burst of 3 and the fourth is refused.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(signUpWith(h, h.connect("10.0.0.7"), "d" + std::to_string(i), "").err) << i;
    }
    const Received refused = signUpWith(h, h.connect("10.0.0.7"), "d3", "");
    EXPECT_TRUE(refused.err);
    EXPECT_EQ(refused.msg, "Too many new players from your network. Please try again later.");
    EXPECT_EQ(h.store.accounts.size(), 3u);
    // An account that exists opens from there as before; another address makes its own.
    h.signUp("d0");
    EXPECT_FALSE(signUpWith(h, h.connect("10.0.0.8"), "e0", "").err);
    // At 1 account an hour, one hour earns back exactly one, which the device refused before now
    // uses.
    h.advance(std::chrono::hours(1));
    EXPECT_FALSE(signUpWith(h, h.connect("10.0.0.7"), "d3", "").err) << "the rate refills";
}

TEST(SignUpDeadline, AConnectionThatNeverSignsUpIsClosed) {
    Harness h;
    const ConnectionId idle = h.connect();
    const ConnectionId player = h.signUp("device-1");
    h.send(player, "SIGNOUT",
           json(R"({"did":")" + protocol::sealEnvelope("device-1", h.settings.cipherKey) + "\"}"));
    // The clock has not moved since `idle` connected, so its deadline is signUpTimeoutMs from
    // here. One millisecond short of it nothing is closed; the next one reaches it exactly.
    h.advance(std::chrono::milliseconds(h.settings.signUpTimeoutMs - 1));
    EXPECT_TRUE(h.outbox.closed.empty());
    h.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(h.outbox.closed, std::vector<ConnectionId>{idle})
        << "one that signed up (and out again) is a player's";
}

TEST(RoomBounds, WatchersAreBoundedHoweverTheyCome) {
    GameSettings settings = testSettings();
    settings.maxRoomWatchers = 1;
    Harness h(settings);
    const ConnectionId host = h.signUp("host");
    h.sendText(host, "CR", createRoomData());
    const Received created = h.must(host, "CR");
    const std::string code = created.text("room_code");
    const ConnectionId watcher = h.signUp("watcher");
    h.sendText(watcher, "JRB", byCode(code, false));
    EXPECT_FALSE(h.must(watcher, "JRB").err);
    const ConnectionId second = h.signUp("second");
    h.sendText(second, "JRB", byCode(code, false));
    EXPECT_EQ(h.must(second, "JRB").msg, "room is full");
    // A seat given up becomes no second watcher either.
    h.sendText(second, "JRB", byCode(code, true));
    // The bound of 1 counts watchers and not seats, so the player just refused as a watcher may
    // still sit down.
    ASSERT_FALSE(h.must(second, "JRB").err);
    h.clear();
    // The one watcher place is still taken, so giving up the seat to watch must fail. The test
    // sees this from the host, who is told nothing; the clear before it makes sure no earlier
    // event is counted.
    h.sendText(second, "USR", roomData(created.text("_id")));
    EXPECT_TRUE(h.to(host, "USR").empty());
}

TEST(RoomBounds, PropertyChangesAndMessagesKeepTheirBudgetAcrossLeavingAndComingBack) {
    GameSettings settings = testSettings();
    settings.propertyBurst = 2;
    settings.messageBurst = 2;
    Harness h(settings);
    const ConnectionId host = h.signUp("host");
    h.sendText(host, "CR", createRoomData());
    const Received created = h.must(host, "CR");
    const std::string roomId = created.text("_id");
    const ConnectionId guest = h.signUp("guest");
    // The ASSERT inside returns from the lambda only, so a failed join is reported but the test
    // goes on.
    auto join = [&] {
        h.sendText(guest, "JRB", byCode(created.text("room_code")));
        ASSERT_FALSE(h.must(guest, "JRB").err);
    };
    join();
    h.clear();
    // Each kind of request has a budget of 2 of its own: of three property changes and three
    // messages, the host gets two of each.
    for (int i = 0; i < 3; ++i) {
        h.sendText(guest, "CRP",
                   roomData(roomId, R"("property":{"k":")" + std::to_string(i) + "\"}"));
        h.sendText(guest, "SENDMSG", chat(roomId, "hi"));
    }
    EXPECT_EQ(h.to(host, "CRP").size(), 2u);
    EXPECT_EQ(h.to(host, "SENDMSG").size(), 2u);

    // Leaving and coming back happen at one instant of the clock, so whatever budget the guest has
    // afterwards was either kept or handed out anew, never refilled by time.
    h.sendText(guest, "RU", roomData(roomId));
    join();
    h.clear();
    h.sendText(guest, "CRP", roomData(roomId, R"("property":{"k":"again"})"));
    h.sendText(guest, "SENDMSG", chat(roomId, "again"));
    EXPECT_TRUE(h.to(host, "CRP").empty()) << "no fresh budget for coming back";
    EXPECT_TRUE(h.to(host, "SENDMSG").empty());
    h.advance(std::chrono::seconds(2));
    h.sendText(guest, "SENDMSG", chat(roomId, "later"));
    EXPECT_EQ(h.to(host, "SENDMSG").size(), 1u) << "the budget refills";
}

TEST(CodeGuesses, WrongCodesEarnAGrowingPausePerAccountAndPerAddress) {
    GameSettings settings = testSettings();
    settings.codeFailuresPerAccount = 2;
    settings.codeFailuresPerAddress = 3;
    settings.codePauseMs = 1000;
    settings.codePauseMaxMs = 60000;
    Harness h(settings);
    const ConnectionId host = h.signUp("host");
    h.sendText(host, "CR", createRoomData());
    const std::string code = h.must(host, "CR").text("room_code");

    // Connects by hand because signUp uses the default address, which the host and `elsewhere`
    // share; the guesser's failures must count against another one.
    const ConnectionId guesser = h.connect("10.0.0.9");
    h.send(guesser, "SIGNUP", h.signUpData("guesser"));
    // Guesses ask to watch, so a right code does not use up a seat.
    auto guess = [&](ConnectionId c, const std::string& tried) {
        h.sendText(c, "JRB", byCode(tried, false));
        return h.must(c, "JRB");
    };
    EXPECT_EQ(guess(guesser, "ZZZZZZ").msg, "Invalid Code...!");
    EXPECT_EQ(guess(guesser, "ZZZZZY").msg, "Invalid Code...!");
    EXPECT_EQ(guess(guesser, "ZZZZZX").msg, "Invalid Code...!") << "the third one starts a pause";
    EXPECT_EQ(guess(guesser, code).msg, "Too many wrong codes. Try again in 1 seconds.")
        << "even the right code waits";
    // The right code refused during the pause did not count as a failure. The next wrong one is
    // therefore the fourth, and the pause goes from 1000 to 2000 ms; had the refused try counted
    // too, it would be 4000.
    h.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(guess(guesser, "ZZZZZW").msg, "Invalid Code...!");
    EXPECT_EQ(guess(guesser, code).msg, "Too many wrong codes. Try again in 2 seconds.")
        << "each further failure doubles it";

    // Another account from the same address shares that address's pause.
    const ConnectionId neighbour = h.connect("10.0.0.9");
    h.send(neighbour, "SIGNUP", h.signUpData("neighbour"));
    // The neighbour has no failures of its own. Its address has four by now, over the limit of 3,
    // and that alone holds it up.
    EXPECT_TRUE(guess(neighbour, code).err);
    // A player elsewhere is not held up.
    const ConnectionId elsewhere = h.signUp("elsewhere");
    EXPECT_FALSE(guess(elsewhere, code).err);
    h.advance(std::chrono::milliseconds(2000));
    EXPECT_FALSE(guess(guesser, code).err) << "after the pause the right code joins";
}

TEST(RoomOwner, AQuickMatchTableBelongsToWhoeverAsked) {
    Harness h;
    std::string id;
    const ConnectionId c = h.signUp("device-1", &id);
    // The request names another player as `user_id`. The table must carry the id of the account
    // that asked, whatever the request claims.
    h.sendText(
        c, "JR",
        R"({"isJoinPlay":"true","isSubscribe":"true","property":{"m":"0","maxUser":"2","t":"100","turnTimer":"30000","user_id":"someone-else"}})");
    const Received snapshot = h.must(c, "JR");
    EXPECT_EQ(snapshot.object().at("property").get("user_id").to_str(), id);
}

}  // namespace
}  // namespace server::testing
