/*
 * Checks the log kept on disk for a run: what reaches it, how large it grows and what happens to
 * the previous one. The tests start it with keepLogFile, write through engine::log and read the
 * file back while it is still open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Command.h"
#include "engine/core/Log.h"
#include "game/LogFile.h"

namespace {

namespace fs = std::filesystem;

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class GameLogFile : public ::testing::Test {
  protected:
    // Logging is shared by the whole process, so it is stopped before folder_ is removed and the
    // next test begins.
    void TearDown() override { stopLogFile(); }
    test::TemporaryFolder folder_{"log"};
    // Must stay below folder_, whose path it uses during construction.
    fs::path log_ = folder_.path() / "state/quadrazo/quadrazo.log";
};

TEST_F(GameLogFile, KeepsThisRunsLinesAndThePreviousRunBesideThem) {
    fs::create_directories(log_.parent_path());
    std::ofstream(log_) << "the run before\n";
    ASSERT_TRUE(keepLogFile(log_.string()));
    engine::log::warning("Audio::playEffect no sound file %s", "a.mp3");
    engine::log::debug("GamePlay::step below the threshold");
    const std::string text = test::readFile(log_);
    EXPECT_NE(text.find("WARNING: Audio::playEffect no sound file a.mp3\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("below the threshold"), std::string::npos);
    EXPECT_EQ(test::readFile(log_.string() + ".1"), "the run before\n");
}

TEST_F(GameLogFile, OneRunWritesNoMoreThanItsBudget) {
    ASSERT_TRUE(keepLogFile(log_.string(), 300));
    for (int i = 0; i < 50; ++i)
        engine::log::warning("Match::loop the same complaint, number %d", i);
    const std::string text = test::readFile(log_);
    // Fifty lines of 40 characters or more would pass 2000 bytes. The gap between 300 and 400
    // leaves room for the closing notice.
    EXPECT_LT(text.size(), 400u);
    EXPECT_EQ(count(text, "left out"), 1u);
    EXPECT_NE(text.find("number 0\n"), std::string::npos);
    EXPECT_EQ(text.find("number 49"), std::string::npos);
}

TEST_F(GameLogFile, AFileThatCannotBeOpenedLeavesTheTerminalAlone) {
    // A regular file where a folder is needed makes opening the log fail.
    std::ofstream(folder_.path() / "a-file") << "x";
    EXPECT_FALSE(keepLogFile((folder_.path() / "a-file/quadrazo.log").string()));
}

}  // namespace
