/*
 * Runs the built artgen program through the shell and judges it by its exit code and the files it
 * leaves. The codes expected are 0 for success, 1 when output cannot be written and 2 for bad
 * arguments. Each test works in a temporary folder that is removed before and after it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/artgen/ImageEncoding.h"
#include "tools/artgen/Manifest.h"

namespace artgen {
namespace {

namespace fs = std::filesystem;

// Arguments go to the shell as written, so callers quote paths themselves. Returns the program's
// exit code, or -1 if the shell did not exit normally.
int run(const std::string& arguments) {
    const std::string command =
        std::string("'") + QUADRAZO_ARTGEN_EXE + "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class artgenCommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("quadrazo-artgen-test-" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(artgenCommandLine, WritesEveryManifestFileIntoAFreshFolder) {
    ASSERT_EQ(run("'" + (dir_ / "content").string() + "'"), 0);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "content"))
        if (entry.is_regular_file()) ++files;
    // An equal count, together with the lookup of each name below, shows that no stray files were
    // written.
    EXPECT_EQ(files, manifest().size());
    for (const Asset& asset : manifest())
        EXPECT_GT(fs::file_size(dir_ / "content" / asset.name), 0u) << asset.name;
}

TEST_F(artgenCommandLine, DrawsAContactSheet) {
    // The fixture only clears the folder, so the test creates it before asking for a sheet inside.
    fs::create_directories(dir_);
    const fs::path sheet = dir_ / "sheet.png";
    ASSERT_EQ(run("--contact-sheet '" + sheet.string() + "'"), 0);
    std::string bytes(fs::file_size(sheet), '\0');
    FILE* in = std::fopen(sheet.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
    std::fclose(in);
    const std::optional<Canvas> picture = decodePng(bytes);
    ASSERT_TRUE(picture.has_value());
    EXPECT_GT(picture->width(), 1000);
    EXPECT_GT(picture->height(), 1000);
}

TEST_F(artgenCommandLine, RefusesMissingOrUnknownArguments) {
    EXPECT_EQ(run(""), 2);
    EXPECT_EQ(run("--bogus"), 2);
    // Unquoted, these reach the program as three separate arguments.
    EXPECT_EQ(run("a b c"), 2);
}

TEST_F(artgenCommandLine, FailsWhenTheFolderCannotBeWritten) {
    fs::create_directories(dir_);
    const fs::path blocker = dir_ / "file";
    FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A plain file where the content folder should be.
    EXPECT_EQ(run("'" + blocker.string() + "'"), 1);
}

}  // namespace
}  // namespace artgen
