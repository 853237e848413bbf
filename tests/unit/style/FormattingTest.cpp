#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "SourceFormat.h"
#include "TempFolder.h"

namespace quadrazo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kClangFormat = QUADRAZO_CLANG_FORMAT;
// Written to the root of the test tree, so the results there do not depend on the project's own
// style file. The two sources below are the same function with and without the layout this style
// asks for.
const std::string kStyle = "BasedOnStyle: Google\nColumnLimit: 100\nIndentWidth: 4\n";
const std::string kFormatted = "int twice(int x) { return 2 * x; }\n";
const std::string kUnformatted = "int   twice( int x ){return 2*x;}\n";

// Puts each file on an indented line of its own for the failure message: "a" and "b" give "\n  a\n
// b", and no files give an empty text.
std::string listed(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) text += "\n  " + file;
    return text;
}

TEST(style_Formatting, EveryTrackedCppFileIsFormatted) {
    const SourceList sources = cppSourcesOf(QUADRAZO_SOURCE_DIR);
    // A failed listing also yields few or no files, so the error and the empty list are ruled out
    // before any formatting is judged.
    ASSERT_EQ(sources.error, "");
    ASSERT_FALSE(sources.files.empty());

    const FormatCheck check = checkFormatting(kClangFormat, QUADRAZO_SOURCE_DIR, sources.files);
    ASSERT_EQ(check.error, "");
    EXPECT_THAT(check.unformatted, IsEmpty())
        << "clang-format would change these files (clang-format -i FILE... fixes them):"
        << listed(check.unformatted);
}

// The check itself, on a small tree: it must name exactly the files clang-format would change,
// and a clang-format that cannot do its work must never read as "all formatted".
class style_FormatCheck : public ::testing::Test {
  protected:
    // Runs before each test on a new folder, so a test may overwrite these files freely.
    void SetUp() override {
        tree_.write(".clang-format", kStyle);
        tree_.write("engine/Neat.cpp", kFormatted);
        tree_.write("engine/Messy.h", kUnformatted);
        tree_.write("rules/deep/Messy.cpp", kUnformatted);
    }
    // The result keeps the order of this list, which is what lets the tests compare it with
    // ElementsAre.
    FormatCheck checkAll(const std::string& clangFormat = kClangFormat) const {
        return checkFormatting(clangFormat, tree_.path(),
                               {"engine/Messy.h", "engine/Neat.cpp", "rules/deep/Messy.cpp"});
    }
    TempFolder tree_;
};

TEST_F(style_FormatCheck, NamesExactlyTheFilesClangFormatWouldChange) {
    const FormatCheck check = checkAll();
    EXPECT_EQ(check.error, "");
    EXPECT_THAT(check.unformatted, ElementsAre("engine/Messy.h", "rules/deep/Messy.cpp"));
}

TEST_F(style_FormatCheck, AStyleFileCloserToTheSourceWins) {
    // A folder that declares its own style (as vendored code would) is judged by it alone.
    tree_.write("rules/.clang-format", "DisableFormat: true\n");
    // The Messy.cpp under rules is just as badly laid out, but the nearer style file turns
    // formatting off for it.
    EXPECT_THAT(checkAll().unformatted, ElementsAre("engine/Messy.h"));
}

TEST_F(style_FormatCheck, ABrokenStyleFileIsAnErrorNotAPass) {
    tree_.write(".clang-format", "BasedOnStyle: NoSuchStyle\n");
    // Both messy files are replaced with formatted ones, so that only the style file is left to
    // cause a failure.
    tree_.write("engine/Messy.h", kFormatted);
    tree_.write("rules/deep/Messy.cpp", kFormatted);
    const FormatCheck check = checkAll();
    EXPECT_NE(check.error, "");
    EXPECT_THAT(check.unformatted, IsEmpty());
}

TEST_F(style_FormatCheck, AMissingClangFormatIsAnErrorNotAPass) {
    const FormatCheck check = checkAll(tree_.pathOf("no-such-clang-format"));
    // The program cannot be started, and the error has to point to the script that installs it.
    EXPECT_NE(check.error.find("install-deps"), std::string::npos) << check.error;
}

// Which files are checked: what git tracks, or every source outside build output in a copy
// without git.
TEST(style_SourceList, AGitTreeGivesTheTrackedSourcesStillOnDisk) {
    TempFolder tree;
    tree.write("app/Tracked.cpp", kFormatted);
    tree.write("app/Tracked.h", kFormatted);
    tree.write("app/Gone.cpp", kFormatted);
    tree.write("app/notes.md", "not C++\n");
    ASSERT_EQ(runProgram({"git", "-C", tree.path(), "init", "-q"}).exitCode, 0);
    // Adding to the index is enough for git to list a file, so no commit is needed. The order
    // matters: Untracked.cpp is written after this, and Gone.cpp is deleted after this while the
    // index still names it.
    ASSERT_EQ(runProgram({"git", "-C", tree.path(), "add", "."}).exitCode, 0);
    tree.write("app/Untracked.cpp", kFormatted);
    std::filesystem::remove(tree.pathOf("app/Gone.cpp"));

    const SourceList sources = cppSourcesOf(tree.path());
    EXPECT_EQ(sources.error, "");
    EXPECT_THAT(sources.files, ElementsAre("app/Tracked.cpp", "app/Tracked.h"));
}

TEST(style_SourceList, ACopyWithoutGitGivesEverySourceOutsideBuildOutput) {
    TempFolder tree;
    // Contents do not matter here, only paths. "build" and "build-rel" are skipped directly under
    // the root, node_modules and dot folders at any depth; "tools/builder" merely resembles a
    // build folder and has to be kept.
    for (const char* file :
         {"engine/core/Node.cpp", "engine/core/Node.h", "tools/builder/Tool.cpp",
          "build/gen/Generated.cpp", "build-rel/Generated.cpp",
          "tests/peers/node_modules/addon/addon.cc", ".cache/Cached.cpp", "README.md"}) {
        tree.write(file, kFormatted);
    }
    const SourceList sources = cppSourcesOf(tree.path());
    EXPECT_EQ(sources.error, "");
    EXPECT_THAT(sources.files, ElementsAre("engine/core/Node.cpp", "engine/core/Node.h",
                                           "tools/builder/Tool.cpp"));
}

}  // namespace
}  // namespace quadrazo::test
