/*
 * Tests how PictureChooser runs an outside dialog program and how it detects one. The
 * parameterised test feeds small shell commands to run() in place of real dialogs and compares the
 * returned path. The other test builds folders of fake programs, points PATH at them in turn and
 * asks anyDialogPresent().
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/PictureChooser.h"

namespace {

struct DialogCase {
    const char* what;
    std::vector<std::string> command;
    std::optional<std::string> chosen;
};

class PictureChooserRun : public ::testing::TestWithParam<DialogCase> {};

TEST_P(PictureChooserRun, AnswersOnlyAPathPrintedByADialogThatSucceeded) {
    const DialogCase& c = GetParam();
    EXPECT_EQ(platform::PictureChooser::run(c.command), c.chosen);
}

// The line break that ends the output is removed, while spaces and quotes inside the path stay. A
// failing exit, a success without output, a program that cannot be found and an empty command all
// give nullopt. The what texts become test names, so keep them to letters and digits and unique.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, PictureChooserRun,
    ::testing::Values(DialogCase{"chosen",
                                 {"sh", "-c", "printf '/home/a b/pic \"1\".png\\n'"},
                                 "/home/a b/pic \"1\".png"},
                      // The path is handed back as text; nothing in it is run.
                      DialogCase{"shellText",
                                 {"printf", "%s\\n", "$(touch /tmp/x);.png"},
                                 "$(touch /tmp/x);.png"},
                      DialogCase{"cancelled", {"sh", "-c", "exit 1"}, std::nullopt},
                      DialogCase{"printedNothing", {"true"}, std::nullopt},
                      DialogCase{"missingProgram", {"no-such-dialog-program-7"}, std::nullopt},
                      DialogCase{"noCommand", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.what); });

// Which folders of the PATH make a dialog present: only one holding an executable of a
// dialog's name counts, so the game falls back to the typed path everywhere else.
TEST(PictureChooserPresence, OnlyAnExecutableDialogOnThePathCounts) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("quadrazo-dialogs-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Creates a fake program and returns its folder for use in a PATH. The temporary stream closes
    // at the end of its statement, so the file is complete before its mode is set.
    const auto program = [&](const std::string& folder, const std::string& name, bool runnable) {
        fs::create_directories(root / folder);
        std::ofstream(root / folder / name) << "#!/bin/sh\n";
        ::chmod((root / folder / name).c_str(), runnable ? 0755 : 0644);
        return (root / folder).string();
    };
    const std::string withKdialog = program("kde", "kdialog", true);
    // Has a dialog's name but lacks the execute permission, while the next one is executable under
    // a name that does not count.
    const std::string notRunnable = program("plain", "zenity", false);
    const std::string otherProgram = program("other", "yad", true);
    const char* saved = std::getenv("PATH");
    // Copied right away, because the pointer from getenv may no longer hold once setenv has run.
    const std::string old = saved != nullptr ? saved : "";
    const struct {
        std::string path;
        bool present;
    } cases[] = {
        {otherProgram + ":" + withKdialog, true},
        {"", false},
        {otherProgram + ":" + notRunnable, false},
        {"::" + otherProgram, false},
    };
    // PATH changes within one process, so an answer remembered from the first case, which is true,
    // would fail the later ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ::setenv("PATH", c.path.c_str(), 1);
        EXPECT_EQ(platform::PictureChooser::anyDialogPresent(), c.present);
    }
    ::setenv("PATH", old.c_str(), 1);
    fs::remove_all(root);
}

}  // namespace
