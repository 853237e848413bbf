// Frames of a watched match in the offscreen renderer, for a person to look at.
#include <filesystem>

#include "MatchSceneFixture.h"
#include "engine/app/Application.h"

namespace {

using matchFrames = MatchSceneTest;

}  // namespace

TEST_F(matchFrames, SavesAFrameMidMatchAndAtTheResult) {
    engine::Application application;
    ASSERT_TRUE(application.open(engine::RunMode::Offscreen, 720, 1280, "Quadrazo"))
        << application.error();
    const std::filesystem::path folder = std::filesystem::path(QUADRAZO_BINARY_DIR) / "frames";
    std::filesystem::create_directories(folder);
    auto& director = engine::Director::instance();

    openAtLaunch({GamePlay::kPlayAi, GamePlay::kPlayAi, GamePlay::kPlayAi, GamePlay::kPlayAi},
                 "AI");
    srand48(5);
    advance(300);
    director.renderFrame();
    EXPECT_TRUE(director.saveFrame((folder / "match-mid.png").string()));

    for (double t = 0; t < 4000 && game().getGameState() != GamePlay::kResult; t += 10) advance(10);
    ASSERT_EQ(game().getGameState(), GamePlay::kResult);
    director.renderFrame();
    EXPECT_TRUE(director.saveFrame((folder / "match-result.png").string()));
    director.reset();
    application.close();
}

TEST_F(matchFrames, SavesAFrameOfEachOverlay) {
    engine::Application application;
    ASSERT_TRUE(application.open(engine::RunMode::Offscreen, 720, 1280, "Quadrazo"))
        << application.error();
    const std::filesystem::path folder = std::filesystem::path(QUADRAZO_BINARY_DIR) / "frames";
    std::filesystem::create_directories(folder);
    auto& director = engine::Director::instance();
    MatchSetup setup;
    setup.names = {"Asha", "Ravi", "Meera", "Kabir"};
    openMatch(setup);

    const std::pair<int, const char*> overlays[] = {{GamePlay::kQuitQuestion, "quit"},
                                                    {GamePlay::kChat, "chat"},
                                                    {GamePlay::kProfile, "profile"},
                                                    {GamePlay::kLeaving, "loading"}};
    for (const auto& [state, name] : overlays) {
        game().profileSeat = 1;
        game().profileCards[1]->setVisible(true);
        game().setGameState(state);
        advance(0.4);
        director.renderFrame();
        EXPECT_TRUE(
            director.saveFrame((folder / ("match-" + std::string(name) + ".png")).string()));
        game().setGameState(GamePlay::kPlaying);
    }
    game().waitingLayer->setVisible(true);
    director.renderFrame();
    EXPECT_TRUE(director.saveFrame((folder / "match-waiting.png").string()));
    director.reset();
    application.close();
}

TEST_F(matchFrames, SavesTheBoardWithNamesInEveryScript) {
    engine::Application application;
    ASSERT_TRUE(application.open(engine::RunMode::Offscreen, 720, 1280, "Quadrazo"))
        << application.error();
    const std::filesystem::path folder = std::filesystem::path(QUADRAZO_BINARY_DIR) / "frames";
    std::filesystem::create_directories(folder);
    auto& director = engine::Director::instance();
    MatchSetup setup;
    setup.names = {"Zo\xC3\xAB \xF0\x9F\x98\x80 Ana", "\xD8\xB9\xD9\x84\xD9\x8A \xF0\x9F\x8E\xB2",
                   "\xE5\xB0\x8F\xE6\x98\x8E \xE2\x9C\xA8", "Ren\xC3\xA9\xF0\x9F\x91\x8D"};
    openMatch(setup);
    advance(0.5);
    director.renderFrame();
    EXPECT_TRUE(director.saveFrame((folder / "match-names.png").string()));
    game().profileSeat = 0;
    ASSERT_TRUE(automation.tapNode("avatar0"));
    advance(0.1);
    director.renderFrame();
    EXPECT_TRUE(director.saveFrame((folder / "match-names-profile.png").string()));
    director.reset();
    application.close();
}
