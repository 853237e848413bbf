/*
 * Checks how arguments become a CommandLine, in two stages. parseCommandLine turns a list of
 * strings into either the options or one message, and checkCommandLinePaths then compares the
 * named paths in filled options with what is on the disk. Errors are compared as whole strings, so
 * rewording a message in the parser means changing the tables here as well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/CommandLine.h"

namespace {

TEST(GameCommandLine, ReadsEveryOption) {
    // The paths here are not created by the test: parsing has to accept them as text. The size
    // splits at the x, so 540x960 gives width 540 and height 960.
    const auto result = parseCommandLine({"--offscreen", "--start-scene", "5", "--seats",
                                          "ai,self,ai,ai", "--data", "/tmp/d", "--config", "c.conf",
                                          "--script", "s.txt", "--size", "540x960"});
    // Has to be fatal, since the next line dereferences the result, which holds no options after a
    // failed parse.
    ASSERT_TRUE(result) << result.error();
    const CommandLine& o = *result;
    EXPECT_EQ(o.mode, engine::RunMode::Offscreen);
    EXPECT_EQ(o.startScene, 5);
    // The seats are optional, so their presence is settled before the two lookups below
    // dereference them.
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
    ASSERT_TRUE(result);
    EXPECT_EQ(result->mode, engine::RunMode::Window);
    // Only the absence of a chosen scene is checked; the options carry no default scene number.
    EXPECT_FALSE(result->startScene);
}

TEST(GameCommandLine, RefusesBadOptionsWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // A row is built to have a single fault. The second passes a script so that the complaint
    // about a missing one cannot come up, and the row with four good seats lacks just the scene. A
    // missing value and an empty one must give the same message, as the two --data rows show.
    const Case cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"--offscreen", "--headless", "--script", "s"},
         "--offscreen and --headless exclude each other"},
        {{"--headless"},
         "--offscreen and --headless need --script FILE (nothing would drive the game)"},
        {{"--start-scene"}, "--start-scene needs a scene number"},
        {{"--start-scene", "five"}, "--start-scene needs a scene number"},
        {{"--start-scene", "5", "--seats", "ai,ai"}, "--seats needs exactly four values, found 2"},
        {{"--start-scene", "5", "--seats", "ai,ai,ai,ai,ai"},
         "--seats needs exactly four values, found 5"},
        {{"--start-scene", "5", "--seats", "ai,me,ai,ai"}, "--seats: 'me' is neither self nor ai"},
        {{"--seats", "ai,ai,ai,ai"}, "--seats goes only with --start-scene 5"},
        {{"--size", "720"}, "--size needs WIDTHxHEIGHT in pixels, such as 720x1280"},
        {{"--data"}, "--data needs a folder"},
        {{"--data", ""}, "--data needs a folder"},
        {{"--config", ""}, "--config needs a file"},
        {{"--script", ""}, "--script needs a file"},
        // Scenes that only open from another scene once left a black screen no key could leave.
        {{"--start-scene", "3"},
         "--start-scene must be 0 (splash), 1 (start menu), 2 (lobby) or 5 (match), found 3"},
        {{"--start-scene", "4"},
         "--start-scene must be 0 (splash), 1 (start menu), 2 (lobby) or 5 (match), found 4"},
        {{"--start-scene", "6"},
         "--start-scene must be 0 (splash), 1 (start menu), 2 (lobby) or 5 (match), found 6"},
        {{"--start-scene", "99"},
         "--start-scene must be 0 (splash), 1 (start menu), 2 (lobby) or 5 (match), found 99"},
        // Whatever a terminal would take as a command is shown, not sent to it.
        {{"--\x1b]0;owned\x07"}, "unknown option '--\\x1b]0;owned\\x07'"},
        {{"--start-scene", "5", "--seats", "ai,\xff\xfe,ai,ai"},
         "--seats: '\\xff\\xfe' is neither self nor ai"},
    };
    for (const Case& c : cases) {
        const auto result = parseCommandLine(c.args);
        // Asking for the error makes sense only after a failure, so an accepted row ends the test
        // here and prints the message it should have given.
        ASSERT_FALSE(result) << c.error;
        EXPECT_EQ(result.error(), c.error);
    }
}

TEST(GameCommandLine, NamedPathsMustBeOfTheRightKind) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("quadrazo-cli-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / "script.txt").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // checks run.
    std::ofstream(file) << "advance 1\n";
    // Turns success into an empty string, which lets the table below hold good and bad cases in
    // one column.
    auto with = [](std::string data, std::string script) {
        CommandLine options;
        options.dataDir = std::move(data);
        options.scriptFile = std::move(script);
        const engine::Result<void> checked = checkCommandLinePaths(options);
        return checked ? std::string() : checked.error();
    };
    struct Case {
        std::string data;
        std::string script;
        std::string error;
    };
    // A data folder may be missing, but a script must exist. The /dev/zero row exists and could be
    // opened, yet is refused for not being a regular file.
    const Case cases[] = {
        {folder.string(), file, ""},
        {(folder / "not-yet").string(), "", ""},
        {file, "", "--data: '" + file + "' is not a folder"},
        {"", folder.string(), "--script: '" + folder.string() + "' is not a regular file"},
        {"", "/dev/zero", "--script: '/dev/zero' is not a regular file"},
        {"", (folder / "gone.txt").string(),
         "--script: '" + (folder / "gone.txt").string() + "' does not exist"},
    };
    // Non-fatal checks let the loop finish, so the folder is removed below even when a row fails.
    for (const Case& c : cases)
        EXPECT_EQ(with(c.data, c.script), c.error) << c.data << " " << c.script;
    fs::remove_all(folder);
}

}  // namespace
