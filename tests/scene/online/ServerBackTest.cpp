// A server that went away and came back, met again by the same running game.
#include <gtest/gtest.h>

#include <string>

#include "OnlineSceneBed.h"
#include "app/GameController.h"
#include "frontend/MenuLoginMode.h"
#include "lobby/MenuMain.h"
#include "online/SEngineIO.h"

namespace {

constexpr const char* kSignup = R"({"_id":"me0000000000000000000001","dbd":0,"MATCH_ROOMS":[)"
                                R"({"feeCoin":100,"winCoin":200,"roomName":"Bronze"},)"
                                R"({"feeCoin":500,"winCoin":1000,"roomName":"Silver"},)"
                                R"({"feeCoin":1000,"winCoin":2000,"roomName":"Gold"}]})";

class online_ServerBack : public ::testing::Test {
  protected:
    // From the start menu's friends button to a lobby with its record in.
    void signUpAndEnterLobby() {
        ASSERT_TRUE(bed.tap("PlayAsFB"));
        ASSERT_TRUE(MenuLoginMode::menuLoginObject->loadingShown());
        const std::size_t before = bed.requestsOf("SIGNUP").size();
        ASSERT_TRUE(bed.awaitRequests("SIGNUP", before + 1));
        bed.answer(std::string(R"({"en":"SIGNUP","data":)") + kSignup + "}");
        ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 2; }));
        ASSERT_TRUE(bed.awaitRequests("GUI", ++records));
        bed.answer(std::string(R"({"en":"GUI","data":{"_id":")") + OnlineSceneBed::kOwnId +
                   R"(","uname":"Guest0001","coins":20000,"level":1,"xp_points":0}})");
        ASSERT_TRUE(bed.pumpUntil([&] { return bed.controller.coins == 20000; }));
        SEngineIO::getInstance()->onPhotoDownload(0, OnlineSceneBed::kOwnId, bed.photo());
    }

    OnlineSceneBed bed;
    std::size_t records = 0;
};

TEST_F(online_ServerBack, ARoomCanBeCreatedAgainAfterTheServerCameBack) {
    bed.launch();
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1 && bed.state() == 3; }));
    bed.advance(0.6);
    ASSERT_NO_FATAL_FAILURE(signUpAndEnterLobby());
    ASSERT_TRUE(bed.tap("create"));
    ASSERT_TRUE(bed.tap("room1"));
    ASSERT_TRUE(bed.awaitRequests("CR"));
    const std::string me = std::string(OnlineSceneBed::kOwnId) + ":Guest0001";
    bed.answer(roomSnapshot("CR", {me, "", "", ""}, 0, R"(,"room_code":"01K7QX")", 30000,
                            OnlineSceneBed::kOwnId));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 5; }));

    // The server stops while the code room waits: back on the start menu's notice.
    bed.server.closeConnection();
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1 && bed.state() == 10; }));
    bed.advance(0.6);
    ASSERT_TRUE(bed.tap("IssueOk"));

    // It is up again: the same game signs up anew and creates a room at once.
    ASSERT_NO_FATAL_FAILURE(signUpAndEnterLobby());
    ASSERT_TRUE(bed.tap("create"));
    ASSERT_TRUE(bed.tap("room1"));
    EXPECT_TRUE(bed.awaitRequests("CR", 2)) << "no room request went out";
}

}  // namespace
