#include <gtest/gtest.h>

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

}  // namespace
