// The profile's list of kept matches and the way from it into a replay and back.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "RecordedMatch.h"
#include "SocialLobbyBed.h"
#include "TempFolder.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "lobby/MenuMain.h"
#include "match/GamePlay.h"
#include "online/MatchRecordFiles.h"

namespace {

// Each test gets its own lobby bed and runs with the time zone set to UTC, because the lines it
// checks hold clock times as well as dates. Records go into the device's folder or come in a
// server answer, then the list is opened by taps and its lines are read back from the menu.
class lobby_MatchList : public ::testing::Test {
  protected:
    void SetUp() override {
        // Dates in the list are local time; the fixture's are read in UTC.
        environment.emplace();
        environment->set("TZ", "UTC");
        // The C library takes a changed TZ into use on tzset(), so setting the variable alone is
        // not enough.
        tzset();
    }
    // The order matters: the scoped setting ends first, and tzset() then reads what is left in TZ.
    // The other way round, UTC would stay in use for later tests in the same process.
    void TearDown() override {
        environment.reset();
        tzset();
    }

    // The list reads its kept matches from this folder, so a record written here before openList()
    // shows up in it.
    std::string folder() const { return bed.director.files().writablePath(); }
    // Needs the lobby to be entered first. A failed ASSERT leaves only this helper, and the test
    // body runs on.
    void openList() {
        ASSERT_TRUE(bed.tap("lobbyAvatar"));
        ASSERT_TRUE(bed.tap("profileMatches"));
        ASSERT_TRUE(MenuMain::menuMainObject->matchListOpen());
    }
    // Goes through the static pointer on every call, so after a replay it reads the menu that is
    // then in place. Don't hold the reference across a change of scene.
    const std::vector<std::string>& lines() const {
        return MenuMain::menuMainObject->matchListLines();
    }

    std::optional<quadrazo::test::ScopedEnvironment> environment;
    SocialLobbyBed bed;
};

TEST_F(lobby_MatchList, SaysPlainlyWhenNoMatchIsKept) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    openList();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(bed.automation.labelText("matchListEmpty"), MenuMain::kNoMatchesText);
    ASSERT_TRUE(bed.tap("matchListClose"));
    EXPECT_TRUE(MenuMain::menuMainObject->profileOpen());
}

TEST_F(lobby_MatchList, ListsTheKeptMatchesNewestFirst) {
    // Needed for the picture taken at the end; tests that take none leave it out.
    ASSERT_TRUE(bed.drawFrames());
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    quadrazo::test::RecordedMatchSetup three;
    three.names = {"Asha", "Ravi", "Meera"};
    three.matchId = "aaaaaaaaaaaaaaaaaaaaaaa1";
    const quadrazo::test::RecordedMatch first = quadrazo::test::recordMatch(three);
    ASSERT_TRUE(online::keepMatchRecord(folder(), three.matchId, first.text));
    // A damaged file is left out, not shown as an empty entry.
    ASSERT_TRUE(online::keepMatchRecord(folder(), "bbbbbbbbbbbbbbbbbbbbbbb2", "{\"moves\": ["));
    quadrazo::test::RecordedMatchSetup older;
    older.withSeats = false;  // what a device kept before records named their seats
    older.matchId = "ccccccccccccccccccccccc3";
    const quadrazo::test::RecordedMatch second = quadrazo::test::recordMatch(older);
    ASSERT_TRUE(online::keepMatchRecord(folder(), older.matchId, second.text));

    openList();
    // Must stop the test on failure, since entries 0 and 1 are read below.
    ASSERT_EQ(lines().size(), 2u);
    // Same order as the setup's names, so the winner's seat index picks the right one whichever
    // seat won.
    const std::string names[3] = {"Asha", "Ravi", "Meera"};
    EXPECT_EQ(lines()[1], "2 Jan 2027 14:26  " + names[first.winner] + " won\nAsha, Ravi, Meera");
    // Unnamed seats and the day it was kept.
    const std::string unnamedWinner = "Player " + std::to_string(second.winner + 1) + " won";
    EXPECT_NE(lines()[0].find(unnamedWinner + "\nPlayer 1, Player 2"), std::string::npos)
        << lines()[0];
    char today[16];
    const std::time_t now = std::time(nullptr);
    // Taken in UTC like the list's own dates. Only the year is compared.
    std::strftime(today, sizeof today, "%Y", std::gmtime(&now));
    EXPECT_NE(lines()[0].find(today), std::string::npos) << lines()[0];
    EXPECT_EQ(bed.automation.labelText("matchLine1"), lines()[1]);
    EXPECT_TRUE(bed.shot("lobby_match_list.png"));
}

TEST_F(lobby_MatchList, TheServersRecordsJoinTheDevicesByMatchId) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    quadrazo::test::RecordedMatchSetup own;
    own.matchId = "aaaaaaaaaaaaaaaaaaaaaaa1";
    // This is 2 January 2027, 14:26:40 UTC; the list shows it without the seconds.
    own.finishedAt = 1798900000;
    const std::string ownText = quadrazo::test::recordMatch(own).text;
    ASSERT_TRUE(online::keepMatchRecord(folder(), own.matchId, ownText));
    openList();
    ASSERT_TRUE(bed.awaitRequests("GMR"));
    rapidjson::Document request;
    ASSERT_TRUE(bed.lastRequest("GMR", request));
    // The count travels as a string, not as a JSON number.
    EXPECT_STREQ(request["data"]["n"].GetString(), "20");

    // The same match as the server keeps it, and one played on another device, a day later.
    quadrazo::test::RecordedMatchSetup elsewhere;
    elsewhere.matchId = "ddddddddddddddddddddddd4";
    elsewhere.names = {"Kabir", "Asha"};
    elsewhere.finishedAt = own.finishedAt + 86400;
    const std::string elsewhereText = quadrazo::test::recordMatch(elsewhere).text;
    // With the device's own copy there are now three records but only two match ids, so two lines
    // are expected. Before the answer is handled the list has one.
    bed.answer(R"({"en":"GMR","data":{"matches":[)" + elsewhereText + "," + ownText + "]}}");
    ASSERT_TRUE(bed.pumpUntil([&] { return lines().size() == 2; }));
    EXPECT_NE(lines()[0].find("3 Jan 2027 14:26"), std::string::npos) << lines()[0];
    EXPECT_NE(lines()[0].find("Kabir, Asha"), std::string::npos) << lines()[0];
    EXPECT_NE(lines()[1].find("Asha, Ravi"), std::string::npos) << lines()[1];

    // A failed answer takes nothing away.
    bed.answer(R"({"en":"GMR","err":true,"data":{"matches":[]}})");
    // Gives the answer time to be handled; without it the old count would be read too early.
    bed.advance(0.1);
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(lobby_MatchList, AReplaySendsNothingAndLeavesBackToTheList) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    const quadrazo::test::RecordedMatch match = quadrazo::test::recordMatch();
    ASSERT_TRUE(online::keepMatchRecord(folder(), "0123456789abcdef01234567", match.text));
    openList();
    // Counted after sign-up and the opening of the list, so that only what the replay itself sends
    // could raise it.
    const std::size_t sent = bed.requests().size();
    ASSERT_TRUE(bed.tap("matchEntry0"));
    bed.advance(0.1);
    ASSERT_EQ(bed.currentScene(), 5);
    ASSERT_NE(GamePlay::gamePlayObject, nullptr);
    ASSERT_TRUE(GamePlay::gamePlayObject->isReplay());
    GamePlay::gamePlayObject->setReplaySpeed(4);
    // Ends at the result or after 60 steps of 10 seconds, so a stuck replay cannot hang the test.
    // The check after the loop tells the two apart.
    for (int i = 0; i < 60 && GamePlay::gamePlayObject->gameState != GamePlay::MatchState::Result;
         ++i)
        bed.advance(10);
    ASSERT_EQ(GamePlay::gamePlayObject->gameState, GamePlay::MatchState::Result);
    EXPECT_EQ(bed.requests().size(), sent);
    EXPECT_EQ(bed.controller.coins, 1000);

    ASSERT_TRUE(bed.tap("resultHome"));
    bed.advance(0.1);
    ASSERT_EQ(bed.currentScene(), 2);
    // lines() and the checks below go through this pointer, so it has to be there first.
    ASSERT_NE(MenuMain::menuMainObject, nullptr);
    EXPECT_TRUE(MenuMain::menuMainObject->matchListOpen());
    EXPECT_TRUE(bed.controller.isOnline);
    EXPECT_EQ(lines().size(), 1u);
}

// Listed (its seats and result read well) but one of its moves does not: the player hears why
// and is back on the list.
TEST_F(lobby_MatchList, ARecordThatCannotBeWatchedSaysWhy) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    // The two raw strings join into one record. It is well-formed JSON, unlike the cut-off one in
    // ListsTheKeptMatchesNewestFirst, so it gets as far as the list.
    ASSERT_TRUE(online::keepMatchRecord(
        folder(), "eeeeeeeeeeeeeeeeeeeeeee5",
        R"({"matchId":"eeeeeeeeeeeeeeeeeeeeeee5","winner":1,"seats":[{"sno":1,"name":"Asha"},)"
        R"({"sno":2,"name":"Ravi"}],"moves":[{"at":1,"sno":1,"ms":"not a move"}]})"));
    openList();
    ASSERT_EQ(lines().size(), 1u);
    ASSERT_TRUE(bed.tap("matchEntry0"));
    bed.advance(0.1);
    ASSERT_EQ(bed.currentScene(), 2);
    EXPECT_TRUE(MenuMain::menuMainObject->matchListOpen());
    // Reading back() of an empty list is undefined, hence the ASSERT.
    ASSERT_FALSE(bed.host.toasts.empty());
    EXPECT_EQ(bed.host.toasts.back(), std::string(GamePlay::kReplayRefusedText) +
                                          "a move of the match record cannot be read");
}

}  // namespace
