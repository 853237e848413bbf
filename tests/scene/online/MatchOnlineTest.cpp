/*
 * Plays online matches from the device's side against a scripted server and checks what the match
 * scene shows, sends and stores. A test seats players with enter() or startTwoPlayerGame(), hands
 * server messages to bed.answer(), pumps frames until the scene has reacted, then reads the
 * GamePlay object and the requests that went out. The fixture's bed, io and match are shared by
 * its helpers and by the parameterised suites derived from it, and match is null until enter() has
 * built the scene. Seats count from 1 in the messages and from 0 in the arrays, so seat 2 is index
 * 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "OnlineSceneBed.h"
#include "app/GameController.h"
#include "app/RunningMatch.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressRing.h"
#include "match/GamePlay.h"
#include "match/MoveMessage.h"
#include "match/Player.h"
#include "online/MatchRecordFiles.h"
#include "online/SEngineIO.h"
#include "protocol/DiceCheck.h"

namespace {

constexpr const char* kRival = "rival0000000000000000001";

// A taken seat is written as id and name joined by a colon, and an empty string in the same list
// stands for a free seat.
std::string me() { return std::string(OnlineSceneBed::kOwnId) + ":Guest0001"; }

// Builds the server's turn message: cturn is the seat that acted, nturn the seat to play next and
// rt the milliseconds of the turn already used. An empty ms only announces a turn, so moveEcho(1,
// 2, "") passes play from seat 1 to seat 2, which the match holds as turn 1.
std::string moveEcho(int cturn, int nturn, const std::string& ms, int rt = 0) {
    std::string escaped;
    for (char ch : ms) {
        // The move is JSON carried as text inside a JSON string, so its quotes need a backslash:
        // {"TP":"2"} travels as {\"TP\":\"2\"}. Unescaped, the first inner quote would end the
        // outer string. Only quotes are handled, so ms must not hold backslashes or control
        // characters.
        if (ch == '"') escaped += '\\';
        escaped += ch;
    }
    return R"({"en":"PT","data":{"cturn":)" + std::to_string(cturn) + R"(,"nturn":)" +
           std::to_string(nturn) + R"(,"rt":)" + std::to_string(rt) + R"(,"ms":")" + escaped +
           R"(","cd":""}})";
}

class online_Match : public ::testing::Test {
  protected:
    // Signed up, in a public room drawn by `seats`, then the match scene as the lobby opens it.
    void enter(const std::vector<std::string>& seats, int turnTime = 30000) {
        ASSERT_TRUE(bed.connectSignedUp());
        GameController& gc = bed.controller;
        gc.isOnline = true;
        gc.playerCount = static_cast<int>(seats.size());
        gc.matchFee = 100;
        gc.coins = 1000;
        gc.noOfColorSelected = {};
        // Marks one colour per seat, taken or free, since a free seat still belongs to the table
        // until the match starts without it.
        for (std::size_t i = 0; i < seats.size(); ++i) gc.noOfColorSelected[i] = true;
        gc.setStringForKey("playWith", "Guest");
        bed.answer(roomSnapshot("JR", seats, 0, "", turnTime));
        // The scene is created only once the seat list has the table's size, because it is built
        // from the room that the snapshot describes.
        ASSERT_TRUE(bed.pumpUntil([&] { return io->seatList().size() == seats.size(); }));
        gc.currentScene = 2;
        gc.createScene(5, 0);
        bed.advanceFrames(1);
        // The scene publishes itself through this static pointer. It is read after one frame, and
        // must be read again whenever a test creates the match scene anew.
        match = GamePlay::gamePlayObject;
        ASSERT_NE(match, nullptr);
    }

    // Reports a finished download straight to the engine object, with 0 as the success status, so
    // no network fetch takes part. Without a picture name the bed's stock photo is used; tests
    // that save frames name a real texture instead.
    void photoOf(const std::string& id, const std::string& picture = "") {
        io->onPhotoDownload(0, id,
                            picture.empty() ? bed.photo() : bed.director.textures().get(picture));
    }

    // Both players seated and shown, the fee taken and the first turn announced for seat 1.
    void startTwoPlayerGame() {
        enter({me(), ""});
        photoOf(OnlineSceneBed::kOwnId, "botProfile6.png");
        bed.answer(R"({"en":"NU","data":{"sno":2,"isScrb":true,"isJoin":true,"un":"Rivalry_Ten",)"
                   R"("id":")" +
                   std::string(kRival) + R"("}})");
        ASSERT_TRUE(bed.pumpUntil([&] { return io->seatList()[1].userID == kRival; }));
        photoOf(kRival, "botProfile2.png");
        // The 3 seconds before the start are split into 0.8 and 2.2 so that a frame can be taken
        // while the waiting screen still shows both photos.
        bed.advance(0.8);
        if (drawing) saveFrame("waiting_screen_two_photos.png");
        bed.advance(2.2);  // the pot, then seat 1's start
        ASSERT_TRUE(bed.awaitRequests("STARTGAME"));
        bed.answer(R"({"en":"GS","data":{"timeToStart":1}})");
        ASSERT_TRUE(bed.awaitRequests("UUI"));
        bed.answer(R"({"en":"UUI","data":{},"msg":"ok"})");
        ASSERT_TRUE(bed.pumpUntil([&] { return !match->waitingLayer->isVisible(); }));
        // Seat 2 is given as the last to act and seat 1 as next, which makes the die Ready on this
        // device. The tests that tap the die depend on this.
        bed.answer(moveEcho(2, 1, "", 0));
        ASSERT_TRUE(bed.pumpUntil([&] { return match->diceState == GamePlay::DiceState::Ready; }));
    }

    // The move message of the last "SM" the game sent, and its pass-turn flag.
    movemessage::Fields lastMove(std::string* passTurn = nullptr) {
        rapidjson::Document request;
        if (!bed.lastRequest("SM", request)) return {};
        const auto& data = request["data"];
        if (passTurn != nullptr) *passTurn = data["isNextTurn"].GetString();
        EXPECT_STREQ(data["isTimerReset"].GetString(), "true");
        EXPECT_STREQ(data["pack"].GetString(), "false");
        return movemessage::read(data["ms"].GetString()).value_or(movemessage::Fields{});
    }

    // Taps through the node's world box rather than its own position, so the point is right
    // whatever its parent's offset or its anchor.
    void tapCentreOf(const engine::Node& node) {
        const engine::Rect box = node.worldBoundingBox();
        bed.automation.tap({box.x + box.width / 2, box.y + box.height / 2});
    }

    // Frames of the online match, drawn offscreen into the build folder (frames/online).
    void startDrawing() {
        auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
        ASSERT_NE(renderer, nullptr);
        bed.director.setRenderer(std::move(renderer));
        drawing = true;
    }
    void saveFrame(const std::string& file) {
        bed.director.renderFrame();
        const std::string folder = std::string(QUADRAZO_BINARY_DIR) + "/frames/online";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(bed.director.saveFrame(folder + "/" + file)) << file;
    }
    // The director is reset while the renderer is still set, and the renderer is taken away
    // afterwards. The bed itself is destroyed later, with the fixture, so this order cannot be
    // left to the destructors.
    void TearDown() override {
        if (drawing) {
            bed.director.reset();
            bed.director.setRenderer(nullptr);
        }
    }

    // Members are initialised in the order they are declared, so the bed is fully built before the
    // engine object on the next line is fetched.
    OnlineSceneBed bed;
    SEngineIO* io = SEngineIO::getInstance();
    GamePlay* match = nullptr;
    bool drawing = false;
};

// The server seats computer players at a lonely public table after its wait; the device only
// waits for their seat records and shows them like anybody's.
constexpr const char* kComputer = "c0mputer0000000000000001";

// The same arrival message as a person's, with bot, pic and lvl added. The level closes the object
// as a bare number, which is why the last piece has no quote before its braces.
std::string computerArrives(int seat, const std::string& name, const std::string& picture,
                            int level) {
    return R"({"en":"NU","data":{"sno":)" + std::to_string(seat) +
           R"(,"isScrb":true,"isJoin":true,"lock":1,"un":")" + name + R"(","id":")" + kComputer +
           R"(","bot":1,"pic":")" + picture + R"(","lvl":)" + std::to_string(level) + "}}";
}

TEST_F(online_Match, ALonelyPublicRoomWaitsForTheServersComputerPlayersAndShowsThemAsSeats) {
    startDrawing();
    enter({me(), ""});
    photoOf(OnlineSceneBed::kOwnId, "botProfile6.png");
    // Half a minute with one free seat must change nothing. CRP is the request that a starting
    // table sends, so its absence shows that the device did not start a match by itself.
    bed.advance(30);
    EXPECT_TRUE(match->waitingLayer->isVisible());
    EXPECT_TRUE(bed.controller.isOnline);
    EXPECT_TRUE(bed.requestsOf("CRP").empty()) << "no computer match of the device's own";
    EXPECT_FALSE(match->matchStarting);

    bed.answer(computerArrives(2, "Meera_Kapoor", "botProfile9.png", 7));
    ASSERT_TRUE(bed.pumpUntil([&] { return io->seatList()[1].userID == kComputer; }));
    // Long names are cut to nine characters and two dots: Meera_Kapoor has twelve letters and
    // signs and shows as "Meera_Kap..", while the nine of Guest0001 fit whole.
    EXPECT_EQ(match->waitingLabels[1]->getString(), "Meera_Kap..");
    EXPECT_EQ(match->nameLabels[1]->getString(), "Meera_Kap..");
    EXPECT_EQ(match->levelLabels[1]->getString(), "Level-7");
    // photoOf() is not called for this seat, yet it counts as arrived, because the picture is
    // named in the message. That completes the table, so matchStarting is already true on the next
    // check.
    EXPECT_EQ(match->photoUsers.size(), 2u) << "its picture came with its seat";
    EXPECT_TRUE(match->matchStarting);
    bed.advance(0.8);
    saveFrame("waiting_screen_computer_seat.png");
    bed.advance(2.2);  // the pot, then seat 1's start, as at any table
    ASSERT_TRUE(bed.awaitRequests("STARTGAME"));
    bed.answer(R"({"en":"GS","data":{"timeToStart":1}})");
    ASSERT_TRUE(bed.awaitRequests("UUI"));
    bed.answer(R"({"en":"UUI","data":{},"msg":"ok"})");
    ASSERT_TRUE(bed.pumpUntil([&] { return !match->waitingLayer->isVisible(); }));
    EXPECT_EQ(bed.controller.seatType[1], SeatType::PlayOpponent);
    for (const std::string& request : bed.requestsOf("GUI"))
        EXPECT_EQ(request.find(kComputer), std::string::npos) << "it has no account to ask for";

    // Its moves come from the server like a remote player's.
    bed.answer(moveEcho(2, 2, "", 0));
    bed.answer(moveEcho(2, 2, R"({"rnd":"6","uno":"1","x":"0.000000","y":"0.000000"})"));
    ASSERT_TRUE(
        bed.pumpUntil([&] { return match->players[1]->dice->getNumberOfRunningActions(); }));
    bed.advance(0.7);
    bed.answer(moveEcho(2, 2, R"({"rnd":"6","rx":"2.012"})"));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->diceValue == 6; }));
    bed.advance(1.5);
    bed.answer(moveEcho(2, 2, R"({"TP":"2"})"));
    // TP counts dots from 0, so "2" is positions[1][2]. Positions are squares of the shared track:
    // seat 2 enters at 13, where seat 1 enters at 0.
    ASSERT_TRUE(bed.pumpUntil([&] { return match->match.positions[1][2] == 13; }))
        << "out of the yard onto its start";
    bed.advance(1);
    saveFrame("running_match_computer_seat.png");
}

TEST_F(online_Match, APhotoThatNeverComesIsAskedAgainBoundedlyAndDoesNotHoldTheRoom) {
    enter({me(), ""});
    // Every download fails: the retries stop, and the user counts as arrived without a photo.
    for (int i = 0; i < 8; ++i) io->onPhotoDownload(1, OnlineSceneBed::kOwnId, nullptr);
    EXPECT_EQ(match->photoUsers, std::vector<std::string>{OnlineSceneBed::kOwnId});
    bed.answer(computerArrives(2, "Arjun", "profile2.png", 3));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->matchStarting; }));
}

TEST_F(online_Match, ArrivalsFillTheWaitingScreenAndTheFullRoomStartsThroughTheServer) {
    enter({me(), ""});
    photoOf(OnlineSceneBed::kOwnId);
    bed.answer(R"({"en":"NU","data":{"sno":2,"isScrb":true,"isJoin":true,"un":"Rivalry_Ten",)"
               R"("id":")" +
               std::string(kRival) + R"("}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return io->seatList()[1].userID == kRival; }));
    EXPECT_EQ(match->waitingLabels[1]->getString(), "Rivalry_T..");
    EXPECT_FALSE(match->waitingHomeButton->isEnabled());  // the room is full
    // The last photo of a full table starts the match inside this call, which is why matchStarting
    // is checked without pumping a frame. A taken seat alone is not enough: the button is already
    // disabled by then, but the start waits for the picture.
    photoOf(kRival);
    EXPECT_TRUE(match->matchStarting);
    ASSERT_TRUE(bed.awaitRequests("STARTGAME"));
    rapidjson::Document stage;
    ASSERT_TRUE(bed.lastRequest("CRP", stage));
    // The full table reports 10 here, while the table that starts with an empty seat reports 11 in
    // the next test, so the server can tell the two starts apart.
    EXPECT_STREQ(stage["data"]["property"]["m"].GetString(), "10");
    EXPECT_EQ(bed.controller.seatType[1], SeatType::PlayOpponent);
}

// Two of three seats taken and nobody else coming: a minute after the last photo the table
// starts with those present, the empty seat off the board, and no computer players.
TEST_F(online_Match, ATableNotFullStartsWithThosePresentAMinuteAfterTheLastPhoto) {
    startDrawing();
    enter({me(), "", ""});
    photoOf(OnlineSceneBed::kOwnId, "botProfile6.png");
    bed.answer(R"({"en":"NU","data":{"sno":2,"isScrb":true,"isJoin":true,"un":"Rivalry_Ten",)"
               R"("id":")" +
               std::string(kRival) + R"("}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return io->seatList()[1].userID == kRival; }));
    photoOf(kRival, "botProfile2.png");
    // The wait is bracketed closely: at 59.5 s nothing may have happened, and 0.6 s later, at 60.1
    // s, the minute is over. The clock runs from the rival's photo, not from the moment the room
    // was entered.
    bed.advance(59.5);
    EXPECT_TRUE(match->waitingLayer->isVisible());
    EXPECT_FALSE(match->matchStarting);
    bed.advance(0.6);
    ASSERT_TRUE(bed.awaitRequests("CRP"));
    rapidjson::Document stage;
    ASSERT_TRUE(bed.lastRequest("CRP", stage));
    EXPECT_STREQ(stage["data"]["property"]["m"].GetString(), "11");
    // Both counts drop from 3 to 2, but the arrays keep their three places. The empty seat is
    // hidden rather than removed, so the indexes of the other seats stay valid.
    EXPECT_EQ(bed.controller.playerCount, 2);
    EXPECT_EQ(match->roomPlayers, 2);
    EXPECT_FALSE(match->avatars[2]->isVisible());
    bed.advance(3.1);  // the pot, then seat 1 asks the server to start
    ASSERT_TRUE(bed.awaitRequests("STARTGAME"));
    bed.answer(R"({"en":"GS","data":{"timeToStart":1}})");
    ASSERT_TRUE(bed.awaitRequests("UUI"));
    bed.answer(R"({"en":"UUI","data":{},"msg":"ok"})");
    ASSERT_TRUE(bed.pumpUntil([&] { return !match->waitingLayer->isVisible(); }));
    bed.answer(moveEcho(1, 1, "", 0));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->diceState == GamePlay::DiceState::Ready; }));
    bed.advance(0.5);
    // The third player still exists with all its dots, so they have to be hidden one by one.
    for (const auto& dot : match->players[2]->dots) EXPECT_FALSE(dot.sprite->isVisible());
    saveFrame("running_match_seat_left_empty.png");
}

TEST_F(online_Match, OwnRollUsesTheNumberTheServersEchoCarries) {
    startTwoPlayerGame();
    ASSERT_EQ(match->localSeat, 0);
    ASSERT_EQ(bed.controller.coins, 900);
    tapCentreOf(*match->players[0]->dice);
    ASSERT_TRUE(bed.awaitRequests("SM"));
    std::string pass;
    movemessage::Fields roll = lastMove(&pass);
    EXPECT_EQ(roll.count("x") + roll.count("y") + roll.count("uno"), 3u);
    EXPECT_EQ(roll["uno"], "0");
    EXPECT_EQ(pass, "false");
    const int ownDraw = movemessage::number(roll, "rnd");
    // Picks a number that surely differs from the device's own draw: a drawn 6 becomes 5, and
    // anything else becomes 6. A device that kept its own draw would therefore fail the checks
    // below in either case.
    const int serverNumber = ownDraw == 6 ? 5 : 6;
    roll["rnd"] = std::to_string(serverNumber);

    bed.answer(moveEcho(1, 1, movemessage::write(roll)));
    // The second argument is the total number of requests of that kind, not how many are new: 1 is
    // the roll, 2 the evaluated result and 3 the pick.
    ASSERT_TRUE(bed.awaitRequests("SM", 2));
    movemessage::Fields result = lastMove(&pass);
    EXPECT_EQ(result["rnd"], std::to_string(serverNumber));
    EXPECT_EQ(result["rx"], "2.012");
    EXPECT_EQ(match->diceValue, serverNumber);

    // A six with every dot in the yard: the turn stays and four dots may come out.
    bed.answer(moveEcho(1, serverNumber == 6 ? 1 : 2, movemessage::write(result)));
    // The draw is random, so the test has two endings. With a 5 no dot can leave the yard and the
    // turn passes to seat 2, which ends the test; a 6 goes on to the choice of a dot.
    if (serverNumber != 6) {
        ASSERT_TRUE(bed.pumpUntil([&] { return match->match.turn == 1; }));
        return;
    }
    ASSERT_TRUE(bed.pumpUntil([&] { return match->awaitingChoice; }));
    tapCentreOf(*match->players[0]->dots[2].sprite);
    ASSERT_TRUE(bed.awaitRequests("SM", 3));
    const movemessage::Fields pick = lastMove(&pass);
    EXPECT_EQ(pick, (movemessage::Fields{{"TP", "2"}}));
    EXPECT_EQ(pass, "false");
    // The server's echo is what moves dots, on the sender's device as well. Moving at the tap
    // would apply the same pick twice once the echo arrives.
    EXPECT_EQ(match->match.positions[0][2], rules::kYard);  // moved only when the echo comes

    bed.answer(moveEcho(1, 1, movemessage::write(pick)));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->match.positions[0][2] == 0; }));
}

TEST_F(online_Match, ARemoteRollAnimatesTheRollersDieAndItsResultMovesOnEveryDevice) {
    startTwoPlayerGame();
    // Taken after the start, so that the comparisons below count only what the rival's roll might
    // cause. The roller's device evaluates its own roll; a second evaluation sent from here would
    // put two results into the room.
    const std::size_t sent = bed.requestsOf("SM").size();
    bed.answer(moveEcho(2, 2, R"({"rnd":"6","uno":"1","x":"10.000000","y":"20.000000"})"));
    ASSERT_TRUE(
        bed.pumpUntil([&] { return match->players[1]->dice->getNumberOfRunningActions() > 0; }));
    bed.advance(1);
    EXPECT_EQ(bed.requestsOf("SM").size(), sent);  // not ours to evaluate

    bed.answer(moveEcho(2, 2, R"({"rnd":"6","rx":"2.012"})"));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->awaitingChoice; }));
    EXPECT_EQ(match->diceValue, 6);
    bed.answer(moveEcho(2, 2, R"({"TP":"3"})"));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->match.positions[1][3] == 13; }));
    EXPECT_EQ(bed.requestsOf("SM").size(), sent);
}

// One ring case: both times are in milliseconds, and percent is the share still left. A 30000 ms
// turn with 15000 used gives (30000 - 15000) / 30000, or 50 percent.
struct RingCase {
    int turnTime;
    int rt;
    float percent;
};

class online_MatchRing : public online_Match, public ::testing::WithParamInterface<RingCase> {};

TEST_P(online_MatchRing, TurnAnnouncementShowsTheServersRemainingTime) {
    const RingCase& c = GetParam();
    // Both seats are taken in the snapshot itself, so the turn can be announced straight away,
    // without the start handshake.
    enter({me(), std::string(kRival) + ":Rival"}, c.turnTime);
    bed.answer(moveEcho(1, 2, "", c.rt));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->match.turn == 1; }));
    EXPECT_FLOAT_EQ(match->timerRings[1]->getPercentage(), c.percent);
    EXPECT_FLOAT_EQ(match->timerRings[0]->getPercentage(), 0);
    EXPECT_NE(match->diceState, GamePlay::DiceState::Ready);  // not this device's turn
}

// The third case has a turn time of 0, from which no share can be worked out. The ring is then
// expected full, although 5000 ms are reported as used.
INSTANTIATE_TEST_SUITE_P(Rings, online_MatchRing,
                         ::testing::Values(RingCase{30000, 15000, 50}, RingCase{30000, 0, 100},
                                           RingCase{0, 5000, 100}),
                         [](const auto& info) {
                             // The names are built from the numbers alone, for example
                             // turn30000used15000, since test names must be unique and may hold
                             // only letters, digits and underscores.
                             return "turn" + std::to_string(info.param.turnTime) + "used" +
                                    std::to_string(info.param.rt);
                         });

TEST_F(online_Match, TheRingRunsOnTheRoomsOwnTurnTimeNotTheDefault) {
    // A room of 12 s turns, the rival's turn announced 3 s in: 9 s are left.
    enter({me(), std::string(kRival) + ":Rival"}, 12000);
    bed.answer(moveEcho(1, 2, "", 3000));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->match.turn == 1; }));
    engine::ProgressRing* ring = match->timerRings[1];
    // 9 s of 12 s are 75 percent. After 4.5 s more, 4.5 of 12 are left, or 37.5 percent, and after
    // another second 3.5 of 12, about 29 percent, which is below the third where the colour
    // changes. The last 3.6 s pass the end by 0.1 s. A 30 s default would give 90 at the first
    // check.
    EXPECT_FLOAT_EQ(ring->getPercentage(), 75);
    bed.advance(4.5);
    EXPECT_NEAR(ring->getPercentage(), 37.5, 1.0);
    EXPECT_EQ(ring->getColor().r, 8) << "still green with more than a third left";
    bed.advance(1.0);
    EXPECT_EQ(ring->getColor().r, 255) << "red with a third of the 12 s left";
    bed.advance(3.6);
    EXPECT_FLOAT_EQ(ring->getPercentage(), 0) << "empty when the server's time runs out";
}

TEST_F(online_Match, AnOpponentLeavingMidMatchMakesTheLocalPlayerTheWinnerAtOnce) {
    startTwoPlayerGame();
    bed.answer(std::string(R"({"en":"RU","data":{"sno":2,"id":")") + kRival + R"("}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return match->gameState == GamePlay::MatchState::Result; }));
    EXPECT_EQ(match->winnerSeat, 0);
    EXPECT_EQ(match->resultTitle->getString(), "Guest0001 Win The Match..!");
    // With the rival gone there is nobody to play a rematch, so the button is disabled on this
    // result screen.
    EXPECT_FALSE(match->replyButton->isEnabled());
}

// The server calls the match off (the opponent left before every seat had its first turn):
// the leave that follows shows the call-off and the fee that came back, and claims no win.
TEST_F(online_Match, AMatchCalledOffShowsTheFeeReturnedInsteadOfAWin) {
    startDrawing();
    startTwoPlayerGame();
    // The call-off has to come before the leave. The same leave without it is a win for the local
    // player, as the test above shows, so the match must remember the call-off when the leave
    // arrives.
    bed.answer(R"({"en":"CALLOFF","data":{"roomId":"room","fee":100,"why":"left"}})");
    bed.answer(std::string(R"({"en":"RU","data":{"sno":2,"id":")") + kRival + R"("}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return match->gameState == GamePlay::MatchState::Result; }));
    EXPECT_EQ(match->resultTitle->getString(), "Match called off, fee returned");
    EXPECT_EQ(match->resultWinCoin->getString(), "Fee back: 100");
    EXPECT_EQ(bed.controller.coins, 1000) << "the fee cut at the start came back";
    EXPECT_EQ(bed.controller.totalWin, 0);
    bed.advance(6);
    saveFrame("result_online_called_off.png");
}

// The winner's last move is on the board before it leaves: the result names that winner.
TEST_F(online_Match, AWinnerLeavingRightAfterItsLastMoveIsStillTheWinner) {
    startDrawing();
    startTwoPlayerGame();
    // Puts three dots home and the fourth one step short of it, so that a roll of 1 ends the
    // match. Setting the board directly is possible because the next result message is evaluated
    // against it.
    match->match.positions[1] = {rules::kHome, rules::kHome, rules::kHome, 57};
    bed.answer(moveEcho(2, 2, R"({"rnd":"1","rx":"2.012"})"));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->gameOver; }));
    // The leave is placed inside the pause between the last move and the result screen. There
    // gameOver is already set but the state is not yet Result, so a leave handled like any other
    // would make the local seat the winner.
    bed.advance(0.1);
    bed.answer(std::string(R"({"en":"RU","data":{"sno":2,"id":")") + kRival + R"("}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return match->roomPlayers == 1; }));
    EXPECT_NE(match->gameState, GamePlay::MatchState::Result);  // still the pause before it
    bed.advance(3);
    ASSERT_EQ(match->gameState, GamePlay::MatchState::Result);
    EXPECT_EQ(match->winnerSeat, 1);
    // rfind with position 0 tests for a prefix. The title shows the shortened name, so only its
    // first nine characters are compared.
    EXPECT_EQ(match->resultTitle->getString().rfind("Rivalry_T", 0), 0u)
        << match->resultTitle->getString();
    EXPECT_EQ(match->resultWinCoin->getString(), "Loss Coin: 100");
    EXPECT_EQ(bed.controller.coins, 900);
    EXPECT_FALSE(match->replyButton->isEnabled());
    for (int dot = 0; dot < 4; ++dot) EXPECT_EQ(match->match.positions[1][dot], rules::kHome);
    bed.advance(6);
    saveFrame("result_winner_left.png");
}

TEST_F(online_Match, TheLastDotHomeEndsTheMatchAndBothRepliesStartTheRematch) {
    startDrawing();
    // The prize is looked up by the table's fee: 100 is the second fee, so the second prize of 190
    // applies. The pot would be 2 times 100, or 200, and the different figure shows which of the
    // two was paid.
    bed.controller.roomFeeCoins = {50, 100};
    bed.controller.roomWinCoins = {95, 190};
    startTwoPlayerGame();
    match->match.positions[0] = {rules::kHome, rules::kHome, rules::kHome, 57};
    // Records were already asked for when the players were seated, so the wait further down looks
    // for one more than this count.
    const std::size_t recordsAsked = bed.requestsOf("GUI").size();
    bed.answer(moveEcho(1, 1, R"({"rnd":"1","rx":"2.012"})"));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->gameState == GamePlay::MatchState::Result; }));
    EXPECT_EQ(match->winnerSeat, 0);
    EXPECT_EQ(match->resultTitle->getString(), "Guest0001 Win The Match..!");
    // What the server pays: the table's prize, not the whole pot.
    EXPECT_EQ(match->resultWinCoin->getString(), "Win Coin: 190");
    EXPECT_EQ(bed.controller.coins, 900 + 190);
    // The rival's record again, for the level its loss gave it; ours is counted here.
    ASSERT_TRUE(bed.awaitRequests("GUI", recordsAsked + 1));
    rapidjson::Document record;
    ASSERT_TRUE(bed.lastRequest("GUI", record));
    EXPECT_STREQ(record["data"]["uid"].GetString(), kRival);
    ASSERT_TRUE(bed.awaitRequests("STOPGAME"));
    // The start's pot stays 6 s; a real match outlasts it.
    bed.advance(6);
    saveFrame("result_online.png");

    ASSERT_TRUE(bed.tap("reply.png"));
    ASSERT_TRUE(bed.awaitRequests("SENDOPER"));
    bed.advance(0.2);
    saveFrame("result_online_rematch_asked.png");
    rapidjson::Document reply;
    ASSERT_TRUE(bed.lastRequest("SENDOPER", reply));
    EXPECT_STREQ(reply["data"]["oper"].GetString(), "Reply");
    EXPECT_STREQ(reply["data"]["msg"].GetString(), "true");
    // The server relays every reply to the whole room, the sender's own included.
    for (const char* sender : {kRival, OnlineSceneBed::kOwnId})
        bed.answer(std::string(R"({"en":"SENDOPER","data":{"type":"NORMAL","oper":"Reply",)") +
                   R"("msg":"true","senderId":")" + sender + R"("}})");
    ASSERT_TRUE(
        bed.pumpUntil([&] { return match->gameState == GamePlay::MatchState::RematchPending; }));
    // The request count includes the first match's start, so 2 means that one new STARTGAME was
    // sent. By then the board is back in the yard and gameOver is cleared.
    ASSERT_TRUE(bed.awaitRequests("STARTGAME", 2));  // seat 1 starts the rematch
    EXPECT_EQ(match->match.positions[0][0], rules::kYard);
    EXPECT_FALSE(match->gameOver);
}

// The own last dot home: the result screen of a won match.
void winWithTheLastDot(OnlineSceneBed& bed, GamePlay*& match) {
    match->match.positions[0] = {rules::kHome, rules::kHome, rules::kHome, 57};
    bed.answer(moveEcho(1, 1, R"({"rnd":"1","rx":"2.012"})"));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->gameState == GamePlay::MatchState::Result; }));
    ASSERT_TRUE(bed.awaitRequests("STOPGAME"));
    bed.advance(6);
}

std::string rematchReply(const char* sender) {
    return std::string(R"({"en":"SENDOPER","data":{"type":"NORMAL","oper":"Reply",)") +
           R"("msg":"true","senderId":")" + sender + R"("}})";
}

TEST_F(online_Match, TheRematchTapSaysWhoIsAwaitedOnBothScreens) {
    startDrawing();
    startTwoPlayerGame();
    EXPECT_TRUE(runningmatch::held(bed.controller)) << "a game killed now may go back to it";
    ASSERT_NO_FATAL_FAILURE(winWithTheLastDot(bed, match));
    EXPECT_FALSE(runningmatch::held(bed.controller)) << "the match is over";
    EXPECT_EQ(bed.automation.labelText("resultHeadline"), GamePlay::kWonHeadline);
    EXPECT_EQ(bed.automation.labelText("rematchNote"), "");
    const std::string rival = match->nameLabels[1]->getString();

    ASSERT_TRUE(bed.tap("reply.png"));
    EXPECT_EQ(bed.automation.labelText("rematchNote"), "waiting for " + rival);
    bed.answer(rematchReply(OnlineSceneBed::kOwnId));  // the server's relay of the own reply
    // One reply of two is in and it is the device's own, so the note must go on naming the rival.
    // A note that reacted to the count alone could not tell this from the rival asking first,
    // which gives the same count in the next test.
    ASSERT_TRUE(bed.pumpUntil([&] { return match->replyCount == 1; }));
    EXPECT_EQ(bed.automation.labelText("rematchNote"), "waiting for " + rival);
    saveFrame("result_rematch_waiting.png");
    bed.answer(rematchReply(kRival));
    ASSERT_TRUE(
        bed.pumpUntil([&] { return match->gameState == GamePlay::MatchState::RematchPending; }));
}

TEST_F(online_Match, TheOthersRematchTapIsShownBeforeTheOwn) {
    startDrawing();
    startTwoPlayerGame();
    ASSERT_NO_FATAL_FAILURE(winWithTheLastDot(bed, match));
    const std::string rival = match->nameLabels[1]->getString();
    bed.answer(rematchReply(kRival));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->replyCount == 1; }));
    EXPECT_EQ(bed.automation.labelText("rematchNote"), rival + " wants a rematch");
    saveFrame("result_rematch_wanted.png");
    // The rival goes instead of waiting: the note says so.
    bed.answer(std::string(R"({"en":"RU","data":{"sno":2,"id":")") + kRival + R"("}})");
    // The text is waited for rather than read once, because the result screen is already up and no
    // state change marks the moment the leave is handled.
    ASSERT_TRUE(bed.pumpUntil(
        [&] { return bed.automation.labelText("rematchNote") == rival + " left the match"; }));
}

TEST_F(online_Match, ALeaverIsNamedWhereTheirSeatEmpties) {
    startDrawing();
    enter({me(), "", ""});
    photoOf(OnlineSceneBed::kOwnId, "botProfile6.png");
    // Seats are filled one after the other, and each is confirmed in the seat list before its
    // photo is delivered, because the photo is matched to its seat by user id.
    for (int seat : {2, 3}) {
        const std::string id = std::string("rival00000000000000000") + std::to_string(seat) + "0";
        bed.answer(R"({"en":"NU","data":{"sno":)" + std::to_string(seat) +
                   R"(,"isScrb":true,"isJoin":true,"un":"Rival)" + std::to_string(seat) +
                   R"(","id":")" + id + R"("}})");
        ASSERT_TRUE(bed.pumpUntil([&] { return io->seatList()[seat - 1].userID == id; }));
        photoOf(id, "botProfile2.png");
    }
    bed.advance(3);
    ASSERT_TRUE(bed.awaitRequests("STARTGAME"));
    bed.answer(R"({"en":"GS","data":{"timeToStart":1}})");
    ASSERT_TRUE(bed.awaitRequests("UUI"));
    bed.answer(R"({"en":"UUI","data":{},"msg":"ok"})");
    ASSERT_TRUE(bed.pumpUntil([&] { return !match->waitingLayer->isVisible(); }));
    // Seat 3 is given as the last to act, so play comes round to seat 1 and the local die becomes
    // ready.
    bed.answer(moveEcho(3, 1, "", 0));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->diceState == GamePlay::DiceState::Ready; }));

    bed.answer(R"({"en":"RU","data":{"sno":2,"id":"rival0000000000000000020"}})");
    // Three players less one leaves two, so the match goes on. At a table of two the same message
    // ends it.
    ASSERT_TRUE(bed.pumpUntil([&] { return match->roomPlayers == 2; }));
    EXPECT_EQ(match->gameState, GamePlay::MatchState::Playing) << "two still play";
    EXPECT_EQ(bed.automation.labelText("leftNote1"), "Rival2 left the match");
    EXPECT_TRUE(bed.visible("leftNote1"));
    saveFrame("running_match_leaver_named.png");
}

TEST_F(online_Match, TheWindowsCloseButtonAsksFirstAndItsYesLeavesTheRoomThenEnds) {
    startDrawing();
    startTwoPlayerGame();
    // True means that the scene has taken the request over, so the window stays open while the
    // question is shown.
    EXPECT_TRUE(bed.director.requestClose()) << "the match answers the close itself";
    EXPECT_FALSE(bed.director.hasEnded());
    EXPECT_EQ(match->gameState, GamePlay::MatchState::QuitQuestion);
    saveFrame("running_match_close_asked.png");
    // Answering no must restore Playing completely; the second close request below then has to
    // open the question again.
    ASSERT_TRUE(bed.tap("quitNo"));
    EXPECT_EQ(match->gameState, GamePlay::MatchState::Playing);

    EXPECT_TRUE(bed.director.requestClose());
    ASSERT_TRUE(bed.tap("quitYes"));
    ASSERT_TRUE(bed.awaitRequests("RU"));
    EXPECT_FALSE(bed.director.hasEnded()) << "not before the room let go";
    // The room's confirmation carries the device's own id and seat 1. Only this message ends the
    // program; a leave with the rival's id would be the opponent going.
    bed.answer(std::string(R"({"en":"RU","data":{"sno":1,"id":")") + OnlineSceneBed::kOwnId +
               R"("}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.director.hasEnded(); }));
}

TEST_F(online_Match, TheWorldwideSearchSaysItSearchesTheWorldNotForFriends) {
    startDrawing();
    enter({me(), "", ""});
    EXPECT_EQ(match->waitingText2->getFileName(), "waitingWorldwideTxt.png");
    EXPECT_TRUE(bed.visible("waitingName1"));
    EXPECT_EQ(bed.automation.labelText("waitingName1"), "Searching...");
    EXPECT_EQ(bed.automation.findNode("triesNote0"), nullptr) << "no count before the match";
    bed.advance(0.5);
    saveFrame("waiting_screen_worldwide.png");

    // A private room keeps the friends' line and name plates.
    bed.controller.isPrivateRoom = true;
    bed.controller.createScene(5, 0);
    bed.advanceFrames(1);
    match = GamePlay::gamePlayObject;
    EXPECT_EQ(match->waitingText2->getFileName(), "waitingScreenTxt2.png");
    EXPECT_EQ(bed.automation.labelText("waitingName1"), "Player");
}

// The server commits to its dice before the first roll, the device answers with its own seed,
// and when the seed is revealed the result screen says whether every roll the device saw
// follows from them; the device keeps its record either way.
class online_MatchDice : public online_Match, public ::testing::WithParamInterface<bool> {};

TEST_P(online_MatchDice, TheResultSaysWhetherTheRollsFollowFromTheRevealedSeed) {
    const bool honest = GetParam();
    startDrawing();
    startTwoPlayerGame();
    // The inputs are filled in the order the protocol reveals them: the server's seed and match id
    // here, the device's seed once it has been sent. The test plays the server, so it knows the
    // seed from the start, while the device sees only the commitment until MATCHEND.
    protocol::DiceInputs inputs;
    inputs.serverSeed.fill(0x5a);
    inputs.matchId = "0123456789abcdef01234567";
    const std::string commit = protocol::diceCommitment(inputs.serverSeed);
    bed.answer(R"({"en":"COMMIT","data":{"roomId":"room","matchId":")" + inputs.matchId +
               R"(","commit":")" + commit + R"("}})");
    ASSERT_TRUE(bed.awaitRequests("DSEED"));
    rapidjson::Document sent;
    ASSERT_TRUE(bed.lastRequest("DSEED", sent));
    // The seed is read from the request because the device makes it up itself. It must be in place
    // before the roll is derived, or the derived number would not match what the device works out
    // later.
    inputs.deviceSeeds[0] = sent["data"]["seed"].GetString();
    EXPECT_EQ(inputs.deviceSeeds[0].size(), 64u);
    bed.answer(R"({"en":"DSEED","data":{"seed":")" + inputs.deviceSeeds[0] + R"("}})");

    tapCentreOf(*match->players[0]->dice);
    ASSERT_TRUE(bed.awaitRequests("SM"));
    movemessage::Fields roll = lastMove();
    // Rolls are counted from 0 here, while the message on the result screen calls the same one
    // roll 1.
    const int derived = protocol::deriveRoll(inputs, 0);
    // The false number is the next face round, so 3 becomes 4 and 6 becomes 1. It stays between 1
    // and 6 and never equals the derived one, so the mismatch is certain whatever seed the device
    // drew.
    roll["rnd"] = std::to_string(honest ? derived : derived % 6 + 1);
    bed.answer(moveEcho(1, 1, movemessage::write(roll)));
    // The second request shows that the device has accepted and evaluated the roll, so the roll is
    // known to it before the seed is revealed.
    ASSERT_TRUE(bed.awaitRequests("SM", 2));

    bed.answer(R"({"en":"MATCHEND","data":{"roomId":"room","matchId":")" + inputs.matchId +
               R"(","winner":1,"pot":200,"payout":190,"commit":")" + commit + R"(","seed":")" +
               protocol::toHex(inputs.serverSeed.data(), inputs.serverSeed.size()) +
               R"(","seeds":[")" + inputs.deviceSeeds[0] + R"(","","",""],"rolls":1}})");
    // The revealed seed is delivered before the rival's leave, which brings up the result screen,
    // so the verdict can already be shown there.
    bed.answer(std::string(R"({"en":"RU","data":{"sno":2,"id":")") + kRival + R"("}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return match->gameState == GamePlay::MatchState::Result; }));
    const std::string expected = honest ? "Dice verified"
                                        : "Dice did not match: roll 1 was " + roll["rnd"] +
                                              ", the seeds give " + std::to_string(derived);
    EXPECT_EQ(match->resultDice->getString(), expected);
    const std::vector<std::string> kept =
        online::keptMatchRecords(bed.director.files().writablePath());
    // Exactly one record is kept in both cases. Checking it again from the stored text must reach
    // the same verdict as the screen, so the text has to hold all that the check needs.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(protocol::checkRecord(kept.front()).verified, honest) << kept.front();
    bed.advance(6);
    saveFrame(honest ? "result_online_dice_verified.png" : "result_online_dice_mismatch.png");
}

INSTANTIATE_TEST_SUITE_P(Seeds, online_MatchDice, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Honest" : "Lying"; });

TEST_F(online_Match, ChatFromTheRoomShowsInTheSendersBubble) {
    startTwoPlayerGame();
    bed.answer(std::string(R"({"en":"SENDMSG","data":{"type":"NORMAL","msg":"WELL PLAYED",)") +
               R"("senderId":")" + kRival + R"("}})");
    ASSERT_TRUE(
        bed.pumpUntil([&] { return match->chatBubbleLabels[1]->getString() == "WELL PLAYED"; }));
    bed.advance(0.3);
    // A scale of 1 after 0.3 s means that the bubble has finished opening, not merely that its
    // text was set.
    EXPECT_FLOAT_EQ(match->chatBubbles[1]->getScaleX(), 1.0f);

    ASSERT_TRUE(bed.tap("hudMessage"));
    ASSERT_EQ(match->gameState, GamePlay::MatchState::Chat);
    ASSERT_TRUE(bed.tap("publicChat"));
    ASSERT_TRUE(bed.automation.type("gg all"));
    // Called directly in place of the return key. The field turns what was typed into capitals, so
    // "gg all" goes out as "GG ALL".
    match->editingReturn(match->publicChatField);
    ASSERT_TRUE(bed.awaitRequests("SENDMSG"));
    rapidjson::Document sent;
    ASSERT_TRUE(bed.lastRequest("SENDMSG", sent));
    EXPECT_STREQ(sent["data"]["msg"].GetString(), "GG ALL");
    EXPECT_STREQ(sent["data"]["type"].GetString(), "NORMAL");
}

TEST_F(online_Match, TheOwnBubbleLeavesTheDieAndTheHandFreeDuringTheOwnTurn) {
    startDrawing();
    startTwoPlayerGame();
    ASSERT_TRUE(match->players[0]->dice->isVisible());
    bed.answer(std::string(R"({"en":"SENDMSG","data":{"type":"NORMAL","msg":"TRY FOR SIX",)") +
               R"("senderId":")" + OnlineSceneBed::kOwnId + R"("}})");
    ASSERT_TRUE(
        bed.pumpUntil([&] { return match->chatBubbleLabels[0]->getString() == "TRY FOR SIX"; }));
    bed.advance(0.3);
    const engine::Rect bubble = match->chatBubbles[0]->worldBoundingBox();
    // The die and the hand are cast to their common base so that one list can hold both.
    for (const engine::Node* turn : {static_cast<const engine::Node*>(match->players[0]->dice),
                                     static_cast<const engine::Node*>(match->players[0]->hand)}) {
        const engine::Rect box = turn->worldBoundingBox();
        // Two boxes are apart when one ends before the other begins, along either axis. One of the
        // four comparisons is enough, and boxes that only touch count as apart.
        const bool apart = bubble.x + bubble.width <= box.x || box.x + box.width <= bubble.x ||
                           bubble.y + bubble.height <= box.y || box.y + box.height <= bubble.y;
        EXPECT_TRUE(apart) << turn->getName();
    }
    saveFrame("running_match_own_bubble.png");
}

TEST_F(online_Match, FramesOfTheWaitingScreenARunningMatchAndTheChat) {
    startDrawing();
    startTwoPlayerGame();
    // Seat 1 brings a dot out with a six and walks it; seat 2 has rolled.
    bed.answer(moveEcho(1, 1, R"({"rnd":"6","rx":"2.012"})"));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->awaitingChoice; }));
    bed.answer(moveEcho(1, 1, R"({"TP":"0"})"));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->match.positions[0][0] == 0; }));
    bed.answer(moveEcho(1, 1, R"({"rnd":"4","rx":"2.012"})"));
    // No choice is asked for this time: one dot is out and a 4 brings no other from the yard, so
    // the dot walks from 0 to 4 by itself.
    ASSERT_TRUE(bed.pumpUntil([&] { return match->match.positions[0][0] == 4; }));
    bed.advance(1.5);
    // 9000 of the 30000 ms are used, so the rival's ring is drawn partly run down, from 70
    // percent.
    bed.answer(moveEcho(1, 2, "", 9000));
    ASSERT_TRUE(bed.pumpUntil([&] { return match->match.turn == 1; }));
    bed.advance(1);
    saveFrame("running_match.png");

    bed.answer(std::string(R"({"en":"SENDMSG","data":{"type":"NORMAL","msg":"TRY FOR SIX",)") +
               R"("senderId":")" + kRival + R"("}})");
    ASSERT_TRUE(
        bed.pumpUntil([&] { return match->chatBubbleLabels[1]->getString() == "TRY FOR SIX"; }));
    bed.advance(0.3);
    saveFrame("chat_bubble.png");
    ASSERT_TRUE(bed.tap("hudMessage"));
    ASSERT_TRUE(bed.tap("addPublicChatCover"));  // the field lies under its picture
    ASSERT_TRUE(bed.automation.type("good luck"));
    match->editingReturn(match->addPublicChatField);
    bed.advance(0.2);
    saveFrame("chat_panel.png");
    // The typed line joins the end of the player's quick messages, in capitals like a sent one.
    EXPECT_EQ(match->quickMessages.back(), "GOOD LUCK");
}

// The text in what becomes part of both the test's name and the frame's file name, so it must hold
// only letters, digits or underscores and differ between cases.
struct LostServerCase {
    const char* what;
    const char* event;  // empty: the server closes the connection
    int startMenuState;
};

class online_MatchLostServer : public online_Match,
                               public ::testing::WithParamInterface<LostServerCase> {};

TEST_P(online_MatchLostServer, TheMatchEndsOnTheStartMenu) {
    const LostServerCase& c = GetParam();
    startDrawing();
    startTwoPlayerGame();
    if (std::string(c.event).empty()) {
        bed.server.closeConnection();
        // A running match first tries to come back; nobody answers its sign-up in time.
        ASSERT_TRUE(bed.pumpUntil([&] { return match->reconnecting; }));
        // The wait outlasts the attempt to come back, after which the match gives up and the start
        // menu opens. A login elsewhere skips this and leaves at once.
        bed.advance(66);
    } else {
        bed.answer(c.event);
    }
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1; }));
    bed.advance(0.6);
    // The start menu opens in a different state for each ending, 10 after a lost connection and 11
    // after the login alert, which is how the player is told why the match ended.
    EXPECT_EQ(bed.state(), c.startMenuState);
    // Gone with the server, the match's fee may come back: the lobby looks at the next balance.
    EXPECT_EQ(bed.controller.getIntegerForKey("lostMatchFee", 0),
              std::string(c.event).empty() ? 100 : 0);
    saveFrame(std::string("start_menu_after_") + c.what + ".png");
}

INSTANTIATE_TEST_SUITE_P(Ends, online_MatchLostServer,
                         ::testing::Values(LostServerCase{"closed", "", 10},
                                           LostServerCase{"loginElsewhere",
                                                          R"({"en":"LOGIN_ALERT","data":{}})", 11}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
