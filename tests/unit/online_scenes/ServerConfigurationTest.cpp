/*
 * Checks how the server's sign-up data is copied into the shared GameController. Each test passes
 * JSON text to apply(), which parses it and hands it to applyServerConfiguration, and then reads
 * the fields of gc. Much of the checking is about what a second sign-up does with members that are
 * missing, null or shorter than before.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "frontend/ServerConfiguration.h"

namespace {

// Gives each test its own writable folder, so that files written there do not meet those of
// another test.
class online_scenesServerConfiguration : public ::testing::Test {
  protected:
    void SetUp() override {
        // A parameterised test's name ("Case/0") must not make a folder inside a folder.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps runs at the same time apart, and the test name keeps tests within
        // one process apart.
        folder_ = std::filesystem::temp_directory_path() /
                  ("quadrazo-config-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(folder_);
        engine::Director::instance().reset();
        engine::Director::instance().files().setWritablePath(folder_.string());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Text that does not parse leaves the document null, so the object check catches it too. A
    // failed ASSERT here only leaves apply(); the calling test goes on.
    void apply(const char* json) {
        rapidjson::Document data;
        data.Parse(json);
        ASSERT_TRUE(data.IsObject()) << json;
        applyServerConfiguration(gc, data);
    }

    // A reference to the one shared instance, so a second apply() in a test works on what the
    // first one left.
    GameController& gc = *GameController::getInstance();
    std::filesystem::path folder_;
};

TEST_F(online_scenesServerConfiguration, StoresTheAccountAndTheEconomy) {
    // Gives the list an entry, so that finding it empty at the end proves the sign-up cleared it.
    gc.friendsList.push_back({});
    apply(R"({"_id":"abc","VIDEO_BONUS_TIME":30,"VIDEO_BONUS_COIN":250,"fbBonus":1000,)"
          R"("NORMAL_MATCH_FEE":50,"dbd":2,"XP_WIN":20,"XP_LOSE":7,)"
          R"("DAILY_BONUS_DAY_1":100,"DAILY_BONUS_DAY_2":200,"DAILY_BONUS_DAY_3":300,)"
          R"("DAILY_BONUS_DAY_4":400,"DAILY_BONUS_DAY_5":500,)"
          R"("MATCH_ROOMS":[{"feeCoin":100,"winCoin":200,"roomName":"A"},)"
          R"({"feeCoin":500,"winCoin":1000,"roomName":"B"}]})");
    EXPECT_EQ(gc.getStringForKey("userID", ""), "abc");
    EXPECT_EQ(gc.videoBonusTime, 30);
    EXPECT_EQ(gc.videoBonusCoin, 250);
    EXPECT_EQ(gc.fbBonus, 1000);
    EXPECT_EQ(gc.normalMatchFee, 50);
    EXPECT_EQ(gc.dailyBonusDay, 2);
    EXPECT_EQ(gc.xpWin, 20);
    EXPECT_EQ(gc.xpLose, 7);
    EXPECT_EQ(gc.dailyBonusCoins, (std::vector<int>{100, 200, 300, 400, 500}));
    EXPECT_EQ(gc.roomFeeCoins, (std::vector<int>{100, 500}));
    EXPECT_EQ(gc.roomWinCoins, (std::vector<int>{200, 1000}));
    EXPECT_EQ(gc.roomNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(gc.friendsList.empty());
}

TEST_F(online_scenesServerConfiguration, ASecondSignUpReplacesListsAndFallsBackForExperience) {
    apply(R"({"_id":"a","XP_WIN":20,"XP_LOSE":7,"DAILY_BONUS_DAY_1":100,"DAILY_BONUS_DAY_2":200,)"
          R"("DAILY_BONUS_DAY_3":300,"DAILY_BONUS_DAY_4":400,"DAILY_BONUS_DAY_5":500,)"
          R"("MATCH_ROOMS":[{"feeCoin":1,"winCoin":2,"roomName":"A"},)"
          R"({"feeCoin":3,"winCoin":4,"roomName":"B"},{"feeCoin":5,"winCoin":6,"roomName":"C"}]})");
    // A value the first sign-up did not send, to show that a missing member leaves it alone.
    // Experience behaves differently: 20 and 7 do not stay but go to 10 and 5.
    gc.videoBonusTime = 9;
    apply(R"({"_id":"a","DAILY_BONUS_DAY_1":111,"MATCH_ROOMS":[)"
          R"({"feeCoin":10,"winCoin":20,"roomName":"X"},{"feeCoin":30,"roomName":"Y"},)"
          R"({"feeCoin":50,"winCoin":60,"roomName":"Z"}]})");
    EXPECT_EQ(gc.xpWin, 10);
    EXPECT_EQ(gc.xpLose, 5);
    EXPECT_EQ(gc.videoBonusTime, 9);  // missing: unchanged
    // Five days were stored before and one was sent now, so the list is replaced and not merged.
    EXPECT_EQ(gc.dailyBonusCoins, (std::vector<int>{111}));
    EXPECT_EQ(gc.roomFeeCoins, (std::vector<int>{10, 30, 50}));
    EXPECT_EQ(gc.roomWinCoins, (std::vector<int>{20, 60}));  // the third room's prize at 1
    EXPECT_EQ(gc.roomNames.size(), 3u);
}

struct DayCase {
    int sent;
    int stored;
};

// The base is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class online_scenesBonusDay : public online_scenesServerConfiguration,
                              public ::testing::WithParamInterface<DayCase> {};

TEST_P(online_scenesBonusDay, DayIsCappedAtFive) {
    // For 7 this sends {"_id":"a","dbd":7} and 5 is stored. The temporary string lives until
    // apply() has returned, so the pointer stays valid.
    apply(("{\"_id\":\"a\",\"dbd\":" + std::to_string(GetParam().sent) + "}").c_str());
    EXPECT_EQ(gc.dailyBonusDay, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Days, online_scenesBonusDay,
                         ::testing::Values(DayCase{0, 0}, DayCase{5, 5}, DayCase{6, 5},
                                           DayCase{7, 5}));

TEST_F(online_scenesServerConfiguration, NullRoomsEmptyTheListsAndMissingRoomsKeepThem) {
    apply(R"({"_id":"a","MATCH_ROOMS":[{"feeCoin":1,"winCoin":2,"roomName":"A"}]})");
    apply(R"({"_id":"a"})");
    // One room proves both that the missing member kept the list and that nothing was added twice.
    EXPECT_EQ(gc.roomFeeCoins.size(), 1u);
    apply(R"({"_id":"a","MATCH_ROOMS":null})");
    EXPECT_TRUE(gc.roomFeeCoins.empty());
    EXPECT_TRUE(gc.roomNames.empty());
}

}  // namespace
