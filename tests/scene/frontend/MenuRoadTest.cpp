#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "app/SceneLayer.h"
#include "engine/automation/ScriptRunner.h"

namespace {

// The road through the menus into a local match and home again, as a player (or a bot)
// drives it. The start menu opens 0.2 s after launch behind a loading overlay that lifts
// 0.5 s later, so the first tap waits until 0.75 s.
class MenuRoadTest : public ::testing::TestWithParam<const char*> {
  protected:
    MenuRoadTest() : runner(bed.automation) {
        runner.addCommand("expect-scene",
                          [this](std::string_view args) -> std::optional<std::string> {
                              return expectNumber("scene", args, bed.currentScene());
                          });
        runner.addCommand("expect-state",
                          [this](std::string_view args) -> std::optional<std::string> {
                              return expectNumber("state", args, bed.state());
                          });
    }

    static std::optional<std::string> expectNumber(const char* what, std::string_view args,
                                                   int found) {
        int expected = 0;
        std::from_chars(args.data(), args.data() + args.size(), expected);
        if (expected == found) return std::nullopt;
        return std::string("expected ") + what + " " + std::to_string(expected) + ", found " +
               std::to_string(found);
    }

    FrontendTestBed bed;
    engine::ScriptRunner runner;
};

// CTest selects the area's tests by this name.
using frontendMenuRoad = MenuRoadTest;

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
    EXPECT_TRUE(result.ok) << "line " << result.line << ": " << result.message;
    EXPECT_EQ(bed.controller.previousScene, 5);
    EXPECT_FALSE(bed.controller.isOnline);
    const auto history = bed.audioHistory();
    EXPECT_EQ(std::count(history.begin(), history.end(), "music:bgm_ingame.mp3"), 1)
        << "back from a match the start menu does not restart the music";
}

INSTANTIATE_TEST_SUITE_P(BothOfflineModes, frontendMenuRoad,
                         ::testing::Values("PlayWithAI", "PlayLocally"));

}  // namespace
