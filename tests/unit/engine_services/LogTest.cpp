/*
 * Checks how engine::log filters and forwards messages, both its own and those sent through SDL's
 * logging calls. The fixture routes SDL messages into the engine log and installs a sink that
 * stores each line that gets through, with its level. Tests then log, and compare the stored lines
 * with the threshold in force. Threshold and sink are global state, so they are set before and put
 * back after each test.
 */
#include <SDL_log.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace {

using engine::log::Level;

class services_Log : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::log::setThreshold(Level::Warning);
        engine::log::captureSdlMessages();
        // The line arrives as a string view, so it is copied into a string that outlives the call.
        engine::log::setSink([this](Level level, std::string_view line) {
            lines.emplace_back(level, std::string(line));
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed.
        engine::log::setSink(nullptr);
        engine::log::setThreshold(Level::Warning);
    }
    // The level must match exactly, while the text may be any part of the line, so prefixes do not
    // matter.
    bool saw(Level level, const std::string& text) const {
        for (const auto& [l, line] : lines)
            if (l == level && line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::pair<Level, std::string>> lines;
};

TEST_F(services_Log, WarningsOfEveryCategoryShowByDefaultAndChatterDoesNot) {
    // SDL alone prints only critical audio and render lines: these once vanished.
    SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "mixer warning");
    SDL_LogError(SDL_LOG_CATEGORY_RENDER, "renderer error");
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "application warning");
    SDL_Log("connection state chatter");
    SDL_LogDebug(SDL_LOG_CATEGORY_VIDEO, "video debug");
    engine::log::info("Game::info chatter");
    engine::log::warning("Game::warning %d", 7);
    EXPECT_TRUE(saw(Level::Warning, "mixer warning"));
    EXPECT_TRUE(saw(Level::Error, "renderer error"));
    EXPECT_TRUE(saw(Level::Warning, "application warning"));
    EXPECT_TRUE(saw(Level::Warning, "Game::warning 7"));
    // Seven messages are logged; the plain SDL_Log, the SDL debug line and the engine info line
    // are dropped, which leaves four.
    EXPECT_EQ(lines.size(), 4u) << "info and debug lines are below the default threshold";
}

TEST_F(services_Log, ALowerThresholdLetsInfoThrough) {
    engine::log::setThreshold(Level::Info);
    SDL_Log("connection state 2");
    engine::log::info("Game::info %s", "shown");
    engine::log::debug("Game::debug hidden");
    EXPECT_TRUE(saw(Level::Info, "connection state 2"));
    EXPECT_TRUE(saw(Level::Info, "Game::info shown"));
    EXPECT_EQ(lines.size(), 2u);
    // Raising the threshold takes effect at once: the warning is dropped and the count stays at 2.
    engine::log::setThreshold(Level::Error);
    engine::log::warning("hidden at error");
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(services_Log, AMissingSoundFileIsReportedOnce) {
    quadrazo::test::TempFolder folder;
    engine::Files files;
    files.addContentRoot(folder.path());
    engine::Audio audio(files, false);
    audio.playEffect("sfx_missing.mp3");
    // The second play of the same missing name must add no line.
    audio.playEffect("sfx_missing.mp3");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, Level::Warning);
    EXPECT_NE(lines[0].second.find("no sound file sfx_missing.mp3"), std::string::npos);
}

TEST(services_LogLevel, NamesParseAsTheQuadrazoLogVariableTakesThem) {
    const std::pair<const char*, std::optional<Level>> cases[] = {
        {"debug", Level::Debug},  {"info", Level::Info},     {"warning", Level::Warning},
        {"warn", Level::Warning}, {"error", Level::Error},   {"", std::nullopt},
        {"loud", std::nullopt},   {"WARNING", std::nullopt},
    };
    // Matching is case-sensitive: "warning" and "warn" both give Warning, but "WARNING" gives no
    // level.
    for (const auto& [name, level] : cases) EXPECT_EQ(engine::log::parseLevel(name), level) << name;
}

}  // namespace
