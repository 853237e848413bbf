/*
 * Plays the online lobby against a scripted game server, from sign-up to a joined table, a refused
 * join or a forced exit. A test taps a control, waits until the matching request code has reached
 * the server, answers it with JSON built here, and then pumps until the controller, the lobby or
 * the scene shows the effect. That order matters: a request is read only after it was awaited, and
 * a result only after its answer was pumped through. Most tests begin in enterLobby, which leaves
 * a lobby that is no longer busy and holds a chosen balance. Room numbers count from 0 in the
 * order of the sign-up answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OnlineSceneBed.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Button.h"
#include "lobby/MenuMain.h"
#include "online/SEngineIO.h"

namespace {

// Six rooms: fees 100, 500, 1000, 2500, 5000, 10000; prizes twice as much.
constexpr const char* kSignup =
    R"({"_id":"me0000000000000000000001","dbd":0,"XP_WIN":12,"MATCH_ROOMS":[)"
    R"({"feeCoin":100,"winCoin":200,"roomName":"Bronze"},)"
    R"({"feeCoin":500,"winCoin":1000,"roomName":"Silver"},)"
    R"({"feeCoin":1000,"winCoin":2000,"roomName":"Gold"},)"
    R"({"feeCoin":2500,"winCoin":5000,"roomName":"Ruby"},)"
    R"({"feeCoin":5000,"winCoin":10000,"roomName":"Emerald"},)"
    R"({"feeCoin":10000,"winCoin":20000,"roomName":"Diamond"}]})";

// Builds the server's answer to GUI. The name goes into the JSON as it is, so it must hold no
// quote or backslash; letters outside ASCII pass. The level and the counts are fixed, and the
// sign-up test relies on level 3 and three wins.
std::string ownRecord(int coins, const std::string& name = "Guest0001") {
    return std::string(R"({"en":"GUI","data":{"_id":")") + OnlineSceneBed::kOwnId +
           R"(","uname":")" + name + R"(","coins":)" + std::to_string(coins) +
           R"(,"level":3,"xp_points":40,"total_match":7,"total_win":3}})";
}

class online_Lobby : public ::testing::Test {
  protected:
    // Signs up through the start menu and lets the lobby's own record and photo arrive.
    void enterLobby(const std::string& button, int coins, const std::string& signup = kSignup) {
        ASSERT_TRUE(bed.signUpThroughStartMenu(button, signup));
        ASSERT_TRUE(bed.awaitRequests("GUI"));
        bed.answer(ownRecord(coins));
        // The balance doubles as the sign that the record was read, so the photo is delivered only
        // after the record.
        ASSERT_TRUE(bed.pumpUntil([&] { return bed.controller.coins == coins; }));
        // The photo is handed over directly instead of being downloaded. The lobby stays busy
        // until it has come, and taps on the lobby are meant for the time after that.
        SEngineIO::getInstance()->onPhotoDownload(0, OnlineSceneBed::kOwnId, bed.photo());
        ASSERT_FALSE(MenuMain::menuMainObject->busy());
    }

    // Reads one member from the data of the newest request with this code. It returns a marker
    // instead of failing, so a comparison prints what was wrong, and a test can expect "<missing>"
    // to prove that a member was not sent. A number gives "<not text>", so the type is checked
    // along with the value.
    std::string lastData(const std::string& code, const char* member) {
        rapidjson::Document request;
        if (!bed.lastRequest(code, request)) return "<none>";
        const auto& data = request["data"];
        if (!data.HasMember(member)) return "<missing>";
        return data[member].IsString() ? data[member].GetString() : "<not text>";
    }

    OnlineSceneBed bed;
};

TEST_F(online_Lobby, SignUpBringsTheServersEconomyAndTheOwnRecordIntoTheLobby) {
    ASSERT_TRUE(bed.signUpThroughStartMenu("PlayAsGuest", kSignup));
    // kSignup spells its id out, so this holds only while that text and kOwnId stay the same.
    EXPECT_EQ(bed.controller.getStringForKey("userID", ""), OnlineSceneBed::kOwnId);
    EXPECT_EQ(bed.controller.roomFeeCoins.size(), 6u);
    EXPECT_EQ(bed.controller.xpWin, 12);
    // kSignup carries XP_WIN but nothing for a loss, so this 5 does not come from the answer.
    EXPECT_EQ(bed.controller.xpLose, 5);
    EXPECT_EQ(bed.controller.getStringForKey("playWith", ""), "Guest");

    ASSERT_TRUE(bed.awaitRequests("GUI"));
    EXPECT_EQ(lastData("GUI", "uid"), OnlineSceneBed::kOwnId);
    // Twelve letters, four of them two bytes long: cut after nine letters, never inside one.
    bed.answer(ownRecord(2500, "Ünïcödé_Nämé"));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.controller.coins == 2500; }));
    // The nine kept letters take 13 bytes, because Ü, ï, ö and é need two each. A cut at nine
    // bytes would already stop after the d.
    EXPECT_EQ(bed.automation.labelText("lobbyName"), "Ünïcödé_N..");
    EXPECT_EQ(bed.controller.getStringForKey("uName", ""), "Ünïcödé_Nämé");  // kept whole
    EXPECT_EQ(bed.automation.labelText("lobbyLevel"), "Level-3");
    EXPECT_EQ(bed.controller.totalWin, 3);
    // The loading screen waits for the own photo.
    EXPECT_TRUE(MenuMain::menuMainObject->busy());
    // The record alone was not enough a moment ago; with the photo, the last thing waited for, the
    // loading screen goes.
    SEngineIO::getInstance()->onPhotoDownload(0, OnlineSceneBed::kOwnId, bed.photo());
    EXPECT_FALSE(MenuMain::menuMainObject->busy());
}

// Follows the chosen size and fee from the two taps into the request: playerCount3 becomes maxUser
// "3", and room3 becomes the fee "2500". The numbers travel as text, which is why they are read as
// strings.
TEST_F(online_Lobby, QuickMatchAsksForATableOfTheChosenSizeAndFeeAndEntersTheMatch) {
    enterLobby("PlayAsGuest", 2500);
    // Friends-mode buttons are not offered in the quick match.
    EXPECT_FALSE(bed.visible("create"));
    EXPECT_FALSE(bed.visible("enter"));
    ASSERT_TRUE(bed.tap("playerCount3"));
    ASSERT_TRUE(bed.tap("lobbyPlay"));
    ASSERT_TRUE(MenuMain::menuMainObject->roomChoiceOpen());
    ASSERT_TRUE(bed.tap("room3"));  // exactly the balance: "below" is what refuses

    ASSERT_TRUE(bed.awaitRequests("JR"));
    rapidjson::Document request;
    ASSERT_TRUE(bed.lastRequest("JR", request));
    const auto& property = request["data"]["property"];
    // The quick match sends mode "0"; a room created for friends sends "3" in the same member.
    EXPECT_STREQ(property["m"].GetString(), "0");
    EXPECT_STREQ(property["t"].GetString(), "2500");
    EXPECT_STREQ(property["maxUser"].GetString(), "3");
    EXPECT_EQ(bed.controller.matchFee, 2500);
    // Three players take the first three colours and leave the fourth out.
    EXPECT_EQ(bed.controller.noOfColorSelected, (std::array<bool, 4>{true, true, true, false}));
    EXPECT_TRUE(MenuMain::menuMainObject->busy());

    // Only the player's own seat is taken and the other two are empty: the scene changes on the
    // join answer, without waiting for a full table.
    bed.answer(roomSnapshot("JR", {std::string(OnlineSceneBed::kOwnId) + ":Guest0001", "", ""}));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 5; }));
}

// The parameter is the number of rooms in the sign-up answer.
class online_LobbyTiers : public online_Lobby, public ::testing::WithParamInterface<int> {};

// However many tiers the server offers, each is a room to choose: three to a row, a short
// last row in the middle.
TEST_P(online_LobbyTiers, EveryTierTheServerOffersIsARoom) {
    const int tiers = GetParam();
    std::string rooms;
    // Room i costs 100 * (i + 1), so every fee is different and the one sent later tells which
    // room was tapped. With five tiers the last is room4 at 500, far below the balance of 20000.
    for (int i = 0; i < tiers; ++i)
        rooms += std::string(i == 0 ? "" : ",") + R"({"feeCoin":)" + std::to_string(100 * (i + 1)) +
                 R"(,"winCoin":)" + std::to_string(200 * (i + 1)) + R"(,"roomName":"T)" +
                 std::to_string(i) + R"("})";
    auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
    ASSERT_NE(renderer, nullptr);
    bed.director.setRenderer(std::move(renderer));
    enterLobby("PlayAsGuest", 20000,
               std::string(R"({"_id":")") + OnlineSceneBed::kOwnId +
                   R"(","dbd":0,"MATCH_ROOMS":[)" + rooms + "]}");
    ASSERT_TRUE(bed.tap("lobbyPlay"));
    ASSERT_TRUE(MenuMain::menuMainObject->roomChoiceOpen());
    for (int i = 0; i < tiers; ++i) EXPECT_TRUE(bed.visible("room" + std::to_string(i))) << i;
    // One past the last index: with four tiers room0 to room3 show, and room4 must not.
    EXPECT_FALSE(bed.visible("room" + std::to_string(tiers)));
    EXPECT_TRUE(bed.shot("room_choice_" + std::to_string(tiers) + "_tiers.png"));

    // The last room is the one a wrong row or index would miss; for five tiers the request must
    // carry "500".
    ASSERT_TRUE(bed.tap("room" + std::to_string(tiers - 1)));
    ASSERT_TRUE(bed.awaitRequests("JR"));
    rapidjson::Document request;
    ASSERT_TRUE(bed.lastRequest("JR", request));
    EXPECT_EQ(request["data"]["property"]["t"].GetString(), std::to_string(100 * tiers));
    bed.director.reset();
    bed.director.setRenderer(nullptr);
}

// At three to a row, 1 and 2 give a single short row, while 4 and 5 give a full row followed by
// one or two rooms.
INSTANTIATE_TEST_SUITE_P(Counts, online_LobbyTiers, ::testing::Values(1, 2, 4, 5),
                         [](const auto& info) { return std::to_string(info.param) + "tiers"; });

TEST_F(online_Lobby, ARoomAboveTheBalanceClosesTheChoiceWithoutARequest) {
    enterLobby("PlayAsGuest", 400);
    ASSERT_TRUE(bed.tap("lobbyPlay"));
    // room1 costs 500, which is 100 more than this player has.
    ASSERT_TRUE(bed.tap("room1"));
    EXPECT_FALSE(MenuMain::menuMainObject->roomChoiceOpen());
    EXPECT_TRUE(bed.visible("lobbyPlay"));  // enabled again
    // A request takes a while to reach the server, so some frames pass before its absence counts.
    bed.advanceFrames(5);
    EXPECT_TRUE(bed.requestsOf("JR").empty());
}

// The tap on a room makes the lobby busy until the server answers. An answer marked as an error
// must end that state too, or the player could not try again.
TEST_F(online_Lobby, FailedJoinAnswerGivesThePlayButtonBack) {
    enterLobby("PlayAsGuest", 2500);
    ASSERT_TRUE(bed.tap("lobbyPlay"));
    ASSERT_TRUE(bed.tap("room0"));
    ASSERT_TRUE(bed.awaitRequests("JR"));
    bed.answer(R"({"en":"JR","err":true,"data":{}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return !MenuMain::menuMainObject->busy(); }));
    EXPECT_TRUE(bed.visible("lobbyPlay"));
    // Scene 2 is the lobby: a failed join leaves the player where he was.
    EXPECT_EQ(bed.currentScene(), 2);
}

// One typed room code and what should become of it. The fee is not looked at for a refused code,
// so those cases leave it 0.
struct CodeCase {
    const char* typed;
    const char* sent;  // empty: refused on the device
    int fee;
};

class online_LobbyCodes : public online_Lobby, public ::testing::WithParamInterface<CodeCase> {};

// The two leading digits of a code give the room's index and so its fee. An accepted code goes out
// in capitals, and a refused one leaves the panel open with a message.
TEST_P(online_LobbyCodes, TypedCodeIsSentInCapitalsOrRefused) {
    const CodeCase& c = GetParam();
    // This entry opens the lobby in its friends mode, where a code can be entered and the quick
    // match button is not offered. The balance covers even the 10000 room, so a refusal can only
    // come from the code itself.
    enterLobby("PlayAsFB", 20000);
    EXPECT_FALSE(bed.visible("lobbyPlay"));
    ASSERT_TRUE(bed.tap("enter"));
    ASSERT_TRUE(MenuMain::menuMainObject->codePanelOpen());
    ASSERT_TRUE(bed.tap("roomCode"));
    ASSERT_TRUE(bed.automation.type(c.typed));
    ASSERT_TRUE(bed.tap("codePlay"));
    if (std::string(c.sent).empty()) {
        EXPECT_EQ(bed.automation.labelText("codeMessage"), "Invalid Code...!");
        bed.advanceFrames(5);
        EXPECT_TRUE(bed.requestsOf("JRB").empty());
        EXPECT_TRUE(MenuMain::menuMainObject->codePanelOpen());
        // Nothing was sent, so waiting for a request below would fail the test.
        return;
    }
    ASSERT_TRUE(bed.awaitRequests("JRB"));
    EXPECT_EQ(lastData("JRB", "room_code"), c.sent);
    // The code alone names the room; no room id goes with it.
    EXPECT_EQ(lastData("JRB", "roomId"), "<missing>");
    EXPECT_EQ(bed.controller.matchFee, c.fee);
}

// 02 and 05 choose rooms 2 and 5 of kSignup, hence 1000 and 10000. Of the refused codes, 02abc is
// one letter shorter than the accepted 02abcd, ab1234 does not begin with digits, and 99 is beyond
// the six rooms.
INSTANTIATE_TEST_SUITE_P(Codes, online_LobbyCodes,
                         ::testing::Values(CodeCase{"02abcd", "02ABCD", 1000},
                                           CodeCase{"05Xy12Zz", "05XY12ZZ", 10000},
                                           CodeCase{"02abc", "", 0}, CodeCase{"ab1234", "", 0},
                                           CodeCase{"99ABCD", "", 0}),
                         [](const auto& info) { return "code" + std::to_string(info.index); });

// The code is well formed, but its 02 stands for the 1000 room and the player has 900. Unlike an
// invalid code, which keeps the panel open for another try, this closes it.
TEST_F(online_Lobby, CodeForARoomAboveTheBalanceClosesThePanel) {
    enterLobby("PlayAsFB", 900);
    ASSERT_TRUE(bed.tap("enter"));
    ASSERT_TRUE(bed.tap("roomCode"));
    ASSERT_TRUE(bed.automation.type("02ABCD"));
    ASSERT_TRUE(bed.tap("codePlay"));
    EXPECT_FALSE(MenuMain::menuMainObject->codePanelOpen());
    bed.advanceFrames(5);
    EXPECT_TRUE(bed.requestsOf("JRB").empty());
}

// A join that the server accepts but the player cannot keep: the state and owner go into the room
// snapshot, and the notice is what the next lobby must show.
struct UndoneJoinCase {
    const char* what;
    int gameState;
    const char* owner;
    const char* notice;
};

class online_LobbyUndoneJoin : public online_Lobby,
                               public ::testing::WithParamInterface<UndoneJoinCase> {};

// The snapshot makes the client ask to leave with RU while it is still in the lobby. The answer to
// RU replaces that lobby with a new one, which carries the notice through its own loading.
TEST_P(online_LobbyUndoneJoin, PlayerIsTakenOutAndTheNewLobbySaysWhy) {
    const UndoneJoinCase& c = GetParam();
    enterLobby("PlayAsFB", 20000);
    ASSERT_TRUE(bed.tap("enter"));
    ASSERT_TRUE(bed.tap("roomCode"));
    ASSERT_TRUE(bed.automation.type("01QWERTY"));
    ASSERT_TRUE(bed.tap("codePlay"));
    ASSERT_TRUE(bed.awaitRequests("JRB"));
    const std::string me = std::string(OnlineSceneBed::kOwnId) + ":Guest0001";
    // Ann holds the first seat and the player the second. In the creatorGone case the owner's id
    // belongs to neither of them, and that is how the client can tell that the creator left.
    bed.answer(roomSnapshot("JRB", {"friend00000000000000000a:Ann", me, "", ""}, c.gameState, "",
                            30000, c.owner));
    ASSERT_TRUE(bed.awaitRequests("RU"));
    EXPECT_EQ(bed.currentScene(), 2);

    // Remembered before the answer is sent, since a changed pointer is the sign that a new lobby
    // has been built. The old one is not used again.
    MenuMain* before = MenuMain::menuMainObject;
    bed.answer(std::string(R"({"en":"RU","data":{"sno":2,"id":")") + OnlineSceneBed::kOwnId +
               R"("}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return MenuMain::menuMainObject != before; }));
    bed.advanceFrames(1);
    ASSERT_TRUE(MenuMain::menuMainObject->roomNoticeShown());
    // The notice waits under the new lobby's loading screen until the own record is back.
    EXPECT_FALSE(bed.visible("roomNoticeOk"));
    // The lobby that was left had already asked once, so the new lobby's request is the second.
    ASSERT_TRUE(bed.awaitRequests("GUI", 2));
    bed.answer(ownRecord(20000));
    SEngineIO::getInstance()->onPhotoDownload(0, OnlineSceneBed::kOwnId, bed.photo());
    ASSERT_TRUE(bed.pumpUntil([&] { return !MenuMain::menuMainObject->busy(); }));
    bed.advanceFrames(1);
    EXPECT_EQ(bed.automation.labelText("roomNoticeText"), c.notice);
    // The default is true, so a flag that was never stored fails here as well as one left set.
    EXPECT_FALSE(bed.controller.getBoolForKey("isGameStarted", true));
    EXPECT_FALSE(bed.controller.getBoolForKey("isRoomDeleted", true));
    ASSERT_TRUE(bed.tap("roomNoticeOk"));
    EXPECT_FALSE(MenuMain::menuMainObject->roomNoticeShown());
}

// The started case differs from a normal join in its state, the creatorGone case in its owner. The
// notices are compared exactly, including the space that opens the first one.
INSTANTIATE_TEST_SUITE_P(
    Joins, online_LobbyUndoneJoin,
    ::testing::Values(UndoneJoinCase{"started", 1, "friend00000000000000000a",
                                     " you cannot join. Game is already started."},
                      UndoneJoinCase{"creatorGone", 0, "gone000000000000000000000",
                                     "room creator has left the room."}),
    [](const auto& info) { return std::string(info.param.what); });

// room2 gives the code's first two digits "02" and the fee "1000". The server's answer completes
// the code, which must then reach the stored value, the label and the share button.
TEST_F(online_Lobby, CreatedCodeRoomOpensTheCreatorsWaitingScreenWithTheCode) {
    enterLobby("PlayAsFB", 20000);
    ASSERT_TRUE(bed.tap("create"));
    ASSERT_TRUE(MenuMain::menuMainObject->roomChoiceOpen());
    ASSERT_TRUE(bed.tap("room2"));
    // A room tap in the friends mode never asks for a public table.
    ASSERT_TRUE(bed.awaitRequests("CR"));
    EXPECT_TRUE(bed.requestsOf("JR").empty());
    rapidjson::Document request;
    ASSERT_TRUE(bed.lastRequest("CR", request));
    const auto& data = request["data"];
    EXPECT_STREQ(data["pre_room_code"].GetString(), "02");
    EXPECT_STREQ(data["property"]["m"].GetString(), "3");
    EXPECT_STREQ(data["property"]["t"].GetString(), "1000");
    EXPECT_STREQ(data["property"]["user_id"].GetString(), OnlineSceneBed::kOwnId);

    const std::string me = std::string(OnlineSceneBed::kOwnId) + ":Guest0001";
    bed.answer(roomSnapshot("CR", {me, "", "", ""}, 0, R"(,"room_code":"02K7QX")", 30000,
                            OnlineSceneBed::kOwnId));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 5; }));
    bed.advanceFrames(1);
    EXPECT_TRUE(bed.controller.isPrivateRoom);
    EXPECT_EQ(bed.controller.getStringForKey("codeShare", ""), "02K7QX");
    // The same name belonged to the typing field in the lobby's code panel; here it is found in
    // scene 5.
    EXPECT_EQ(bed.automation.labelText("roomCode"), "02K7QX");
    ASSERT_TRUE(bed.tap("waitingShare"));
    // Sharing is the host's work, so a recorded call shows that the tap got through.
    ASSERT_FALSE(bed.host.calls.empty());
}

// Walks through four screens and saves a picture of each. It checks that they can be reached and
// saved, not how they look.
TEST_F(online_Lobby, FramesOfTheLobbyTheRoomChoiceTheCodePanelAndTheCodeScreen) {
    auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
    ASSERT_NE(renderer, nullptr);
    bed.director.setRenderer(std::move(renderer));
    const std::string folder = std::string(QUADRAZO_BINARY_DIR) + "/frames/online";
    std::filesystem::create_directories(folder);
    // Draws first, so the file shows the state after the latest tap and not an earlier frame.
    const auto save = [&](const std::string& file) {
        bed.director.renderFrame();
        EXPECT_TRUE(bed.director.saveFrame(folder + "/" + file)) << file;
    };
    enterLobby("PlayAsFB", 20000);
    save("lobby_friends.png");
    ASSERT_TRUE(bed.tap("enter"));
    ASSERT_TRUE(bed.tap("roomCode"));
    // Two digits and two letters are too short for a code, which brings up the message for the
    // picture.
    ASSERT_TRUE(bed.automation.type("03ab"));
    ASSERT_TRUE(bed.tap("codePlay"));
    save("code_panel_invalid.png");
    // Back closes only the panel; the lobby stays, so the create button can be tapped next.
    bed.automation.pressBack();
    ASSERT_FALSE(MenuMain::menuMainObject->codePanelOpen());
    ASSERT_TRUE(bed.tap("create"));
    save("room_choice.png");
    ASSERT_TRUE(bed.tap("room1"));
    ASSERT_TRUE(bed.awaitRequests("CR"));
    bed.answer(roomSnapshot("CR", {std::string(OnlineSceneBed::kOwnId) + ":Guest0001", "", "", ""},
                            0, R"(,"room_code":"01QX7K2M")", 30000, OnlineSceneBed::kOwnId));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 5; }));
    bed.advance(0.5);
    save("private_room_code.png");
    bed.director.reset();
    bed.director.setRenderer(nullptr);
}

// One way in which the server ends a session, with the state the start menu must then be in.
struct LeavingCase {
    const char* what;
    const char* event;  // empty: the connection ends
    int startMenuState;
};

class online_LobbyLeaving : public online_Lobby,
                            public ::testing::WithParamInterface<LeavingCase> {};

// A closed connection and an event from the server take the same road: the lobby gives way to
// scene 1, and the state is read 0.6 s later.
TEST_P(online_LobbyLeaving, LobbyEndsOnTheStartMenuWithTheRightNotice) {
    const LeavingCase& c = GetParam();
    enterLobby("PlayAsGuest", 2500);
    if (std::string(c.event).empty())
        bed.server.closeConnection();
    else
        bed.answer(c.event);
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1; }));
    bed.advance(0.6);
    EXPECT_EQ(bed.state(), c.startMenuState);
}

// State 3 is the menu with its login buttons. Only the login from elsewhere ends in a state of its
// own, 11.
INSTANTIATE_TEST_SUITE_P(
    Exits, online_LobbyLeaving,
    ::testing::Values(LeavingCase{"closed", "", 3},
                      LeavingCase{"loginElsewhere", R"({"en":"LOGIN_ALERT","data":{}})", 11},
                      LeavingCase{"signedOut", R"({"en":"SIGNOUT","data":{}})", 3}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(online_Lobby, DisconnectionWithoutAConnectionEndsInsteadOfAskingAgain) {
    enterLobby("PlayAsGuest", 2500);
    SEngineIO* io = SEngineIO::getInstance();
    io->disConnectUser();  // the lobby's own request: state 0 from here on
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1; }));
    // A second report (there is no connection now) reaches nobody that would ask again.
    io->disConnectUser();
    // Gives a repeated request the time to show itself as a change of scene.
    bed.advanceFrames(3);
    EXPECT_EQ(bed.currentScene(), 1);
}

// One form of "_id" that names no account. The text is pasted in front of the next member, so it
// must end in a comma.
struct SignupIdCase {
    const char* what;
    const char* member;  // the answer's "_id", with its comma
};

// Has its own fixture because enterLobby expects the sign-up to succeed, which none of these
// answers allows.
class online_SignupWithoutAccount : public ::testing::TestWithParam<SignupIdCase> {
  protected:
    OnlineSceneBed bed;
};

// A sign-up answer that names no account opens no lobby: the start menu says the connection
// failed, and nothing is asked or uploaded for an empty id.
TEST_P(online_SignupWithoutAccount, IsRefusedWithTheConnectionNotice) {
    auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
    ASSERT_NE(renderer, nullptr);
    bed.director.setRenderer(std::move(renderer));
    bed.launch();
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1 && bed.state() == 3; }));
    bed.advance(0.6);
    ASSERT_TRUE(bed.tap("PlayAsGuest"));
    ASSERT_TRUE(bed.awaitRequests("SIGNUP"));
    // The rest of the answer is a usable one, with a room to offer, so the id is the only reason
    // to refuse it.
    bed.answer(std::string(R"({"en":"SIGNUP","data":{)") + GetParam().member +
               R"("dbd":0,"MATCH_ROOMS":[{"feeCoin":100,"winCoin":200,"roomName":"Bronze"}]}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.state() == 10; }));
    // Leaves a second for a lobby to open or a request to go out, so the checks below do not pass
    // merely by being early.
    bed.advance(1);
    EXPECT_EQ(bed.currentScene(), 1);
    EXPECT_EQ(bed.automation.labelText("issueMessage"), "server connection issue.");
    SEngineIO* io = SEngineIO::getInstance();
    EXPECT_NE(io->isUserConnected(), 2);
    EXPECT_EQ(io->getUserID(), "");
    EXPECT_TRUE(bed.requestsOf("GUI").empty());
    EXPECT_TRUE(bed.shot("start_menu_signup_without_account.png"));
    bed.director.reset();
    bed.director.setRenderer(nullptr);
}

// The first three are not text at all; the last is text but empty, so a check of the type alone
// would let it through.
INSTANTIATE_TEST_SUITE_P(Ids, online_SignupWithoutAccount,
                         ::testing::Values(SignupIdCase{"number", R"("_id":12345,)"},
                                           SignupIdCase{"object", R"("_id":{"$oid":"ab"},)"},
                                           SignupIdCase{"null", R"("_id":null,)"},
                                           SignupIdCase{"empty", R"("_id":"",)"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
