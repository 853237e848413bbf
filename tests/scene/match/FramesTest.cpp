// Frames of a watched match in the offscreen renderer, saved for a person to look at and
// checked for what a player must see in them.
#include <filesystem>

#include "FrameChecks.h"
#include "MatchSceneFixture.h"
#include "engine/app/Application.h"

namespace {

using matchFrames = MatchSceneTest;

::testing::AssertionResult shows(const std::filesystem::path& file,
                                 std::initializer_list<std::string_view> nodes,
                                 std::span<const testsupport::Probe> probes = {}) {
    // The checker is made anew on the shared director for each call, so it looks at the scene as
    // it stands then. With the default empty span it is given no colours to look for.
    return testsupport::FrameChecks(engine::Director::instance())
        .check(file.string(), nodes, probes);
}

}  // namespace

TEST_F(matchFrames, SavesAFrameMidMatchAndAtTheResult) {
    engine::Application application;
    const engine::Result<void> opened =
        application.open(engine::RunMode::Offscreen, 720, 1280, "Quadrazo");
    ASSERT_TRUE(opened) << opened.error();
    const std::filesystem::path folder = std::filesystem::path(QUADRAZO_BINARY_DIR) / "frames";
    std::filesystem::create_directories(folder);
    auto& director = engine::Director::instance();

    // Four computer seats play the match without a tap, so advancing the clock is enough to carry
    // it to the end.
    openAtLaunch({SeatType::PlayAi, SeatType::PlayAi, SeatType::PlayAi, SeatType::PlayAi}, "AI");
    // Seeding after the scene is built fixes the draws from here on, whatever was drawn before.
    srand48(5);
    advance(300);
    const testsupport::Probe board[] = {{"a track square", {313, 985}, {255, 252, 244}},
                                        {"green's home column", {360, 940}, {54, 178, 74}}};
    EXPECT_TRUE(shows(folder / "match-mid.png", {"dot00", "dot10", "hudHome"}, board));

    // Steps of 10 s up to a limit of 4000 s of virtual time, so at most 400 passes. A match that
    // does not end fails at the assertion below instead of hanging the test.
    for (double t = 0; t < 4000 && game().gameState != GamePlay::MatchState::Result; t += 10)
        advance(10);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);
    EXPECT_TRUE(shows(folder / "match-result.png", {}));
    // The scene goes while the application is still open; TearDown resets the director again, but
    // only after close.
    director.reset();
    application.close();
}

TEST_F(matchFrames, SavesAFrameOfEachOverlay) {
    engine::Application application;
    const engine::Result<void> opened =
        application.open(engine::RunMode::Offscreen, 720, 1280, "Quadrazo");
    ASSERT_TRUE(opened) << opened.error();
    const std::filesystem::path folder = std::filesystem::path(QUADRAZO_BINARY_DIR) / "frames";
    std::filesystem::create_directories(folder);
    auto& director = engine::Director::instance();
    MatchSetup setup;
    setup.names = {"Asha", "Ravi", "Meera", "Kabir"};
    openMatch(setup);

    const std::pair<GamePlay::MatchState, const char*> overlays[] = {
        {GamePlay::MatchState::QuitQuestion, "quit"},
        {GamePlay::MatchState::Chat, "chat"},
        {GamePlay::MatchState::Profile, "profile"},
        {GamePlay::MatchState::Leaving, "loading"}};
    for (const auto& [state, name] : overlays) {
        // The seat and its card are chosen before the state changes, so the profile state has a
        // card to show.
        game().profileSeat = 1;
        game().profileCards[1]->setVisible(true);
        game().setGameState(state);
        advance(0.4);
        EXPECT_TRUE(shows(folder / ("match-" + std::string(name) + ".png"), {}));
        // Back to Playing, so that each overlay opens over a running match and not over the
        // overlay before it.
        game().setGameState(GamePlay::MatchState::Playing);
    }
    // Shown directly, without a change of state: the match is in Playing here.
    game().waitingLayer->setVisible(true);
    EXPECT_TRUE(shows(folder / "match-waiting.png", {"VS.png"}));
    director.reset();
    application.close();
}

TEST_F(matchFrames, SavesTheBoardWithNamesInEveryScript) {
    engine::Application application;
    const engine::Result<void> opened =
        application.open(engine::RunMode::Offscreen, 720, 1280, "Quadrazo");
    ASSERT_TRUE(opened) << opened.error();
    const std::filesystem::path folder = std::filesystem::path(QUADRAZO_BINARY_DIR) / "frames";
    std::filesystem::create_directories(folder);
    auto& director = engine::Director::instance();
    MatchSetup setup;
    // The names are spelled as bytes, so they do not depend on the encoding of the source. A hex
    // escape takes in every hex digit that follows it, so a digit or a letter from A to F straight
    // after one would change the byte; the space before "Ana" prevents that.
    setup.names = {"Zo\xC3\xAB \xF0\x9F\x98\x80 Ana", "\xD8\xB9\xD9\x84\xD9\x8A \xF0\x9F\x8E\xB2",
                   "\xE5\xB0\x8F\xE6\x98\x8E \xE2\x9C\xA8", "Ren\xC3\xA9\xF0\x9F\x91\x8D"};
    openMatch(setup);
    advance(0.5);
    const testsupport::Probe start[] = {{"the first player's die face", {240, 1140}, {248, 0, 0}},
                                        {"a track square", {313, 985}, {255, 252, 244}},
                                        {"green's home column", {360, 940}, {54, 178, 74}},
                                        {"red's yard", {60, 980}, {231, 84, 72}}};
    EXPECT_TRUE(
        shows(folder / "match-names.png", {"name0", "name1", "name2", "name3", "dice0"}, start));
    game().profileSeat = 0;
    ASSERT_TRUE(automation.tapNode("avatar0"));
    advance(0.1);
    EXPECT_TRUE(shows(folder / "match-names-profile.png", {}));
    director.reset();
    application.close();
}
