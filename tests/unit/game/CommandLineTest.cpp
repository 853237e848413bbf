#include <gtest/gtest.h>

#include "game/CommandLine.h"

namespace {

TEST(GameCommandLine, ReadsEveryOption) {
    const auto result = parseCommandLine({"--offscreen", "--start-scene", "5", "--seats", "ai,self,ai,ai",
                                          "--data", "/tmp/d", "--config", "c.conf", "--script", "s.txt",
                                          "--size", "540x960"});
    ASSERT_TRUE(result.options) << result.error;
    const CommandLine& o = *result.options;
    EXPECT_EQ(o.mode, engine::RunMode::Offscreen);
    EXPECT_EQ(o.startScene, 5);
    ASSERT_TRUE(o.seats);
    EXPECT_EQ((*o.seats)[0], "ai");
    EXPECT_EQ((*o.seats)[1], "self");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.configFile, "c.conf");
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.frameWidth, 540);
    EXPECT_EQ(o.frameHeight, 960);
}

TEST(GameCommandLine, NoOptionsOpensAWindowOnTheSplash) {
    const auto result = parseCommandLine({});
    ASSERT_TRUE(result.options);
    EXPECT_EQ(result.options->mode, engine::RunMode::Window);
    EXPECT_FALSE(result.options->startScene);
}

TEST(GameCommandLine, RefusesBadOptionsWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"--offscreen", "--headless", "--script", "s"}, "--offscreen and --headless exclude each other"},
        {{"--headless"}, "--offscreen and --headless need --script FILE (nothing would drive the game)"},
        {{"--start-scene"}, "--start-scene needs a scene number"},
        {{"--start-scene", "five"}, "--start-scene needs a scene number"},
        {{"--start-scene", "5", "--seats", "ai,ai"}, "--seats needs exactly four values, found 2"},
        {{"--start-scene", "5", "--seats", "ai,ai,ai,ai,ai"}, "--seats needs exactly four values, found 5"},
        {{"--start-scene", "5", "--seats", "ai,me,ai,ai"}, "--seats: 'me' is neither self nor ai"},
        {{"--seats", "ai,ai,ai,ai"}, "--seats goes only with --start-scene 5"},
        {{"--size", "720"}, "--size needs WIDTHxHEIGHT in pixels, such as 720x1280"},
        {{"--data"}, "--data needs a folder"},
    };
    for (const Case& c : cases) {
        const auto result = parseCommandLine(c.args);
        EXPECT_FALSE(result.options) << c.error;
        EXPECT_EQ(result.error, c.error);
    }
}

}  // namespace
