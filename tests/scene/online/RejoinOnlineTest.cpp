// A running online match whose connection closes: the reconnecting notice, the rejoin that
// brings back the server's board, the away seats, and the roads back to the start menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FrameChecks.h"
#include "OnlineSceneBed.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressRing.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/Player.h"
#include "online/SEngineIO.h"
#include "protocol/Envelope.h"
#include "rules/BoardGeometry.h"

namespace {

constexpr const char* kRival = "rival0000000000000000001";

std::string me() { return std::string(OnlineSceneBed::kOwnId) + ":Guest0001"; }

// The server's "REJOIN" for the two-player room: seat 1 is ours, seat 2 the rival's.
std::string rejoinPush(const std::string& ownDots, const std::string& rivalDots, int turn,
                       const std::string& phase, int dice, int rt) {
    const std::string room = roomSnapshot("CRI", {me(), std::string(kRival) + ":Rivalry_Ten"}, 1);
    // The snapshot helper writes a whole envelope; its "data" is the room.
    const std::string roomData =
        room.substr(room.find("\"data\":") + 7, room.rfind('}') - room.find("\"data\":") - 7);
    return R"({"en":"REJOIN","data":{"roomId":"room","sno":1,"gs":1,"begun":1,"turn":)" +
           std::to_string(turn) + R"(,"lastRoller":1,"sixCount":0,"triesLeft":2,"phase":")" +
           phase + R"(","dice":)" + std::to_string(dice) + R"(,"rt":)" + std::to_string(rt) +
           R"(,"fee":100,"pot":200,"turnTimer":30000,"room":)" + roomData +
           R"(,"seats":[{"sno":1,"id":")" + OnlineSceneBed::kOwnId +
           R"(","inPlay":1,"away":0,"dots":)" + ownDots + R"(},{"sno":2,"id":")" + kRival +
           R"(","inPlay":1,"away":1,"dots":)" + rivalDots +
           R"(},{"sno":3,"id":"","inPlay":0,"away":0,"dots":[-1,-1,-1,-1]},)"
           R"({"sno":4,"id":"","inPlay":0,"away":0,"dots":[-1,-1,-1,-1]}]}})";
}

std::string moveEcho(int cturn, int nturn) {
    return R"({"en":"PT","data":{"cturn":)" + std::to_string(cturn) + R"(,"nturn":)" +
           std::to_string(nturn) + R"(,"rt":0,"ms":"","cd":""}})";
}

class online_Rejoin : public ::testing::Test {
  protected:
    void startTwoPlayerGame() {
        ASSERT_TRUE(bed.connectSignedUp());
        GameController& gc = bed.controller;
        gc.isOnline = true;
        gc.playerCount = 2;
        gc.matchFee = 100;
        gc.coins = 1000;
        gc.noOfColorSelected = {};
        gc.noOfColorSelected[0] = gc.noOfColorSelected[1] = true;
        gc.setStringForKey("playWith", "Guest");
        bed.answer(roomSnapshot("JR", {me(), ""}, 0, "", 30000));
        ASSERT_TRUE(bed.pumpUntil([&] { return io->seatList().size() == 2; }));
        gc.currentScene = 2;
        gc.createScene(5, 0);
        bed.advanceFrames(1);
        match = GamePlay::gamePlayObject;
        ASSERT_NE(match, nullptr);
        io->onPhotoDownload(0, OnlineSceneBed::kOwnId,
                            bed.director.textures().get("botProfile6.png"));
        bed.answer(R"({"en":"NU","data":{"sno":2,"isScrb":true,"isJoin":true,"un":"Rivalry_Ten",)"
                   R"("id":")" +
                   std::string(kRival) + R"("}})");
        ASSERT_TRUE(bed.pumpUntil([&] { return io->seatList()[1].userID == kRival; }));
        io->onPhotoDownload(0, kRival, bed.director.textures().get("botProfile2.png"));
        bed.advance(3.0);
        ASSERT_TRUE(bed.awaitRequests("STARTGAME"));
        bed.answer(R"({"en":"GS","data":{"timeToStart":1}})");
        ASSERT_TRUE(bed.awaitRequests("UUI"));
        bed.answer(R"({"en":"UUI","data":{},"msg":"ok"})");
        ASSERT_TRUE(bed.pumpUntil([&] { return !match->waitingLayer->isVisible(); }));
        bed.answer(moveEcho(2, 1));
        ASSERT_TRUE(bed.pumpUntil([&] { return match->diceState == GamePlay::DiceState::Ready; }));
    }

    // The connection closes; the match waits under the notice and tries again.
    void loseTheConnection() {
        bed.server.closeConnection();
        ASSERT_TRUE(bed.pumpUntil([&] { return match->reconnecting; }));
    }
    // The fake server takes one connection only, so the new connection's sign-up answer and
    // what follows it are handed to the client directly.
    void signUpAgain() {
        bed.advance(1.1);  // the first pause: an attempt is under way
        ASSERT_TRUE(io->onSignupDone) << "the attempt waits for its sign-up";
        rapidjson::Document signup;
        signup.Parse(R"({"en":"SIGNUP","data":{}})");
        io->onSignupDone(0, signup);
    }
    void fromServer(const std::string& envelope) {
        io->onResponse(protocol::sealEnvelope(envelope, OnlineSceneBed::kTestKey));
    }

    void startDrawing() {
        auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
        ASSERT_NE(renderer, nullptr);
        bed.director.setRenderer(std::move(renderer));
        drawing = true;
    }
    void saveFrame(const std::string& file) {
        if (!drawing) return;
        bed.director.renderFrame();
        const std::string folder = std::string(QUADRAZO_BINARY_DIR) + "/frames/online";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(bed.director.saveFrame(folder + "/" + file)) << file;
    }
    void TearDown() override {
        if (drawing) {
            bed.director.reset();
            bed.director.setRenderer(nullptr);
        }
    }

    OnlineSceneBed bed;
    SEngineIO* io = SEngineIO::getInstance();
    GamePlay* match = nullptr;
    bool drawing = false;
};

TEST_F(online_Rejoin, ALostConnectionComesBackAndTheBoardIsTheServers) {
    startDrawing();
    startTwoPlayerGame();
    loseTheConnection();
    EXPECT_TRUE(match->reconnectLayer->isVisible());
    EXPECT_EQ(GamePlay::gamePlayObject, match) << "the match stays on screen";
    bed.advance(0.3);
    saveFrame("reconnecting_notice.png");

    signUpAgain();
    // Whatever this device had drawn, the server's board wins.
    fromServer(rejoinPush("[-1,5,-1,58]", "[20,-1,-1,-1]", 2, "roll", 0, 10000));
    ASSERT_TRUE(bed.pumpUntil([&] { return !match->reconnecting; }));
    EXPECT_FALSE(match->reconnectLayer->isVisible());
    EXPECT_EQ(match->match.positions[0][1], 5);
    EXPECT_EQ(match->match.positions[0][3], rules::kHome);
    EXPECT_EQ(match->match.positions[1][0], 20);
    EXPECT_EQ(match->match.turn, 1);
    const engine::Vec2 expected = match::screenPoint(rules::positionPoint(1, 0, 20));
    const engine::Vec2 drawn = match->players[1]->dots[0].sprite->getPosition();
    EXPECT_NEAR(drawn.x, expected.x, 0.5);
    EXPECT_NEAR(drawn.y, expected.y, 0.5);
    // The rival's ring shows the time the server says is left of its turn.
    EXPECT_NEAR(match->timerRings[1]->getPercentage(), 100 - 10000.0 / 30000 * 100, 1.0);
    ASSERT_NE(match->awayLabels[1], nullptr);
    EXPECT_TRUE(match->awayLabels[1]->isVisible());
    bed.advance(0.3);
    saveFrame("rejoined_away_seat.png");

    // Its moves come in the server's order from here on.
    fromServer(moveEcho(2, 1));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->diceState == GamePlay::DiceState::Ready; }));
}

// Under the notice the whole match is dimmed, the pot flying in at the start included; the
// notice itself stands out.
TEST_F(online_Rejoin, TheReconnectingVeilDimsEverythingOfTheMatchBelowIt) {
    startDrawing();
    startTwoPlayerGame();
    loseTheConnection();
    bed.advance(0.3);
    const testsupport::FrameChecks checks(bed.director);
    match->reconnectLayer->setVisible(false);
    const auto bare = checks.draw();
    match->reconnectLayer->setVisible(true);
    const auto veiled = checks.draw();
    ASSERT_TRUE(bare && veiled);
    const std::pair<const char*, engine::Vec2> points[] = {
        {"a track square", {320, 990}},    {"the pot's coin", {290, 772}},
        {"the pot's amount", {372, 770}},  {"the own photo", {100, 1110}},
        {"the rival's name", {625, 1030}}, {"the background", {360, 180}}};
    for (const auto& [what, at] : points) {
        const engine::Color4B under = checks.pixelAt(*bare, at);
        const engine::Color4B shown = checks.pixelAt(*veiled, at);
        // Black at 150 of 255 over it: 105/255 of each channel is left.
        for (const auto& [below, seen] : {std::pair{under.r, shown.r}, std::pair{under.g, shown.g},
                                          std::pair{under.b, shown.b}})
            EXPECT_NEAR(seen, below * 105 / 255, 4) << what << ": " << testsupport::describe(under)
                                                    << " became " << testsupport::describe(shown);
    }
    EXPECT_TRUE(checks.standsOut("reconnecting"));
    EXPECT_TRUE(checks.standsOut("reconnectGiveUp"));
}

TEST_F(online_Rejoin, AwayAndBackPushesMarkTheSeat) {
    startTwoPlayerGame();
    bed.answer(std::string(R"({"en":"AWAY","data":{"sno":2,"id":")") + kRival + R"(","away":1}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return match->awayLabels[1] != nullptr; }));
    EXPECT_TRUE(match->awayLabels[1]->isVisible());
    EXPECT_EQ(match->awayLabels[1]->getString(), GamePlay::kAwayText);
    bed.answer(std::string(R"({"en":"AWAY","data":{"sno":2,"id":")") + kRival + R"(","away":0}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return !match->awayLabels[1]->isVisible(); }));
}

// Every road on which the seat does not come back ends on the start menu, as a lost
// connection always did.
TEST_F(online_Rejoin, GivingUpOnTheNoticeEndsOnTheStartMenu) {
    startTwoPlayerGame();
    loseTheConnection();
    ASSERT_TRUE(bed.tap("reconnectGiveUp"));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1; }));
}

TEST_F(online_Rejoin, ASignUpWithoutTheSeatBackEndsOnTheStartMenu) {
    startTwoPlayerGame();
    loseTheConnection();
    signUpAgain();
    bed.advance(4.9);
    EXPECT_EQ(GamePlay::gamePlayObject, match);
    bed.advance(0.2);
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1; }));
}

// A copy of the game that was closed or killed mid-match signs up again within the grace: the
// server's "REJOIN" reaches a menu, which opens the match where the server holds it.
class online_RejoinFromMenus : public ::testing::Test {
  protected:
    // The start menu shown while signed up, or the lobby right after the sign-up.
    void reachMenu(int scene) {
        if (scene == 2) {
            ASSERT_TRUE(bed.signUpThroughStartMenu(
                "PlayAsGuest", std::string(R"({"_id":")") + OnlineSceneBed::kOwnId + R"("})"));
            return;
        }
        bed.launch();
        ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1 && bed.state() == 3; }));
        ASSERT_TRUE(bed.connectSignedUp());
    }
    OnlineSceneBed bed;
};

// One process per menu: the settings store opens once per process.
class online_RejoinFromMenu : public online_RejoinFromMenus,
                              public ::testing::WithParamInterface<int> {};

TEST_P(online_RejoinFromMenu, TheServersMatchOpensWithItsBoard) {
    reachMenu(GetParam());
    ASSERT_EQ(bed.currentScene(), GetParam());
    const std::size_t feesBefore = bed.requestsOf("UUI").size();
    bed.answer(rejoinPush("[-1,5,-1,58]", "[20,-1,-1,-1]", 1, "roll", 0, 4000));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 5; }));
    GamePlay* match = GamePlay::gamePlayObject;
    ASSERT_NE(match, nullptr);
    bed.advance(0.5);
    EXPECT_FALSE(match->waitingLayer->isVisible()) << "the match began long ago";
    EXPECT_EQ(match->localSeat, 0);
    EXPECT_EQ(match->match.positions[0][1], 5);
    EXPECT_EQ(match->match.positions[0][3], rules::kHome);
    EXPECT_EQ(match->match.positions[1][0], 20);
    EXPECT_FALSE(match->match.inPlay[2]);
    const engine::Vec2 expected = match::screenPoint(rules::positionPoint(1, 0, 20));
    const engine::Vec2 drawn = match->players[1]->dots[0].sprite->getPosition();
    EXPECT_NEAR(drawn.x, expected.x, 0.5);
    EXPECT_NEAR(drawn.y, expected.y, 0.5);
    EXPECT_TRUE(bed.visible("away1")) << "the rival is away too";
    EXPECT_EQ(bed.automation.labelText("name1"), "Rivalry_T..");
    // Our turn, still to roll: the die is ours to tap, on the server's ring time.
    ASSERT_TRUE(bed.pumpUntil([&] { return match->diceState == GamePlay::DiceState::Ready; }));
    EXPECT_NEAR(match->timerRings[0]->getPercentage(), 100 - 4000.0 / 30000 * 100, 2.0);
    // The fee was taken when the match began; the rejoin takes none.
    EXPECT_EQ(bed.requestsOf("UUI").size(), feesBefore);
    EXPECT_TRUE(bed.requestsOf("STARTGAME").empty());
}

INSTANTIATE_TEST_SUITE_P(Menus, online_RejoinFromMenu, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("StartMenu")
                                                    : std::string("Lobby");
                         });

// No lobby loaded the account on the way back: the own record does, so a win by a leaver
// pays onto the real balance and the level shown is the one of the new experience.
TEST_F(online_RejoinFromMenus, AWinAfterARejoinFromTheStartMenuCountsOnTheServersFigures) {
    auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
    ASSERT_NE(renderer, nullptr);
    bed.director.setRenderer(std::move(renderer));
    reachMenu(1);
    bed.controller.xpWin = 10;
    bed.answer(rejoinPush("[-1,5,-1,58]", "[20,-1,-1,-1]", 1, "roll", 0, 4000));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 5; }));
    GamePlay* match = GamePlay::gamePlayObject;
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(bed.awaitRequests("GUI"));
    bed.answer(std::string(R"({"en":"GUI","data":{"_id":")") + OnlineSceneBed::kOwnId +
               R"(","uname":"Guest0001","coins":1100,"level":2,"xp_points":40,"total_match":4,)"
               R"("total_win":2,"total_lose":1,"player_match_2":4}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.controller.coins == 1100; }));
    EXPECT_EQ(bed.controller.totalMatch, 4);
    EXPECT_EQ(match->levelLabels[0]->getString(), "Level-2");

    bed.answer(std::string(R"({"en":"RU","data":{"sno":2,"id":")") + kRival + R"("}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return match->gameState == GamePlay::MatchState::Result; }));
    EXPECT_EQ(match->winnerSeat, 0);
    EXPECT_EQ(bed.automation.labelText("resultTotalCoin"), "Total Coin: 1,300");
    EXPECT_EQ(bed.controller.totalWin, 3);
    ASSERT_TRUE(bed.awaitRequests("UUI"));
    rapidjson::Document claim;
    ASSERT_TRUE(bed.lastRequest("UUI", claim));
    const auto& fields = claim["data"]["fields"];
    EXPECT_EQ(fields["coins"].GetInt(), 1300);
    EXPECT_EQ(fields["xp_points"].GetInt(), 50);
    EXPECT_EQ(fields["level"].GetInt(), 3);  // 45 experience points make level 3
    EXPECT_EQ(match->levelLabels[0]->getString(), "Level-3");
    bed.advance(1);
    bed.director.renderFrame();
    const std::string folder = std::string(QUADRAZO_BINARY_DIR) + "/frames/online";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(bed.director.saveFrame(folder + "/result_after_rejoin.png"));
    bed.director.reset();
    bed.director.setRenderer(nullptr);
}

TEST_F(online_RejoinFromMenus, AMatchThatEndedMeanwhileLeavesTheLobbyShown) {
    reachMenu(2);
    std::string ended = rejoinPush("[58,58,58,58]", "[20,-1,-1,-1]", 1, "roll", 0, 0);
    ended.replace(ended.find(R"("gs":1)"), 6, R"("gs":0)");
    bed.answer(ended);
    bed.answer(R"({"en":"OFN","data":{}})");  // something after it, to know it was read
    bed.advance(1.0);
    EXPECT_EQ(bed.currentScene(), 2);
    EXPECT_EQ(GamePlay::gamePlayObject, nullptr);
}

}  // namespace
