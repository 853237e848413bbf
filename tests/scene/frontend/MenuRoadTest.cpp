#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "app/SceneLayer.h"
#include "engine/automation/ScriptRunner.h"
#include "game/SceneExpectations.h"

namespace {

// The road through the menus into a local match and home again, as a player (or a bot)
// drives it. The start menu opens 0.2 s after launch behind a loading overlay that lifts
// 0.5 s later, so the first tap waits until 0.75 s.
class MenuRoadTest : public ::testing::TestWithParam<const char*> {
  protected:
    MenuRoadTest() : runner(bed.automation) { addSceneExpectations(runner); }

    FrontendTestBed bed;
    engine::ScriptRunner runner;
};

// CTest selects the area's tests by this name.
using frontendMenuRoad = MenuRoadTest;
using frontendMenuRoadNumbers = MenuRoadTest;

TEST_P(frontendMenuRoad, IntoALocalMatchAndBackToTheStartMenu) {
    bed.launch();
    const std::string script = std::string(R"(advance 0.75
expect-scene 1
tap-node )") + GetParam() + R"(
advance 0.5
expect-scene 2
tap-node Play_button.png
advance 0.5
expect-scene 5
key back
expect-state 5
tap-node yes_button.png
advance 0.5
expect-scene 1
)";
    const engine::ScriptResult result = runner.runText(script);
    EXPECT_TRUE(result) << "line " << result.error().line << ": " << result.error().message;
    EXPECT_EQ(bed.controller.previousScene, 5);
    EXPECT_FALSE(bed.controller.isOnline);
    const auto history = bed.audioHistory();
    EXPECT_EQ(std::count(history.begin(), history.end(), "music:bgm_ingame.mp3"), 1)
        << "back from a match the start menu does not restart the music";
}

INSTANTIATE_TEST_SUITE_P(BothOfflineModes, frontendMenuRoad,
                         ::testing::Values("PlayWithAI", "PlayLocally"));

// The game's own parser reads the numbers: a word is a bad script, not scene 0.
TEST_F(frontendMenuRoadNumbers, ANumberThatIsNotOneIsABadScript) {
    bed.launch();
    for (const char* line :
         {"expect-scene x", "expect-scene", "expect-state 5x", "expect-state 1.5"}) {
        const engine::ScriptResult result = runner.runText(line);
        ASSERT_FALSE(result) << line;
        EXPECT_EQ(engine::exitCode(result), 2) << line << ": " << result.error().message;
    }
    EXPECT_EQ(engine::exitCode(runner.runText("expect-scene 0")), 0) << "the splash is scene 0";
    EXPECT_EQ(engine::exitCode(runner.runText("expect-scene 1")), 1);
}

}  // namespace
