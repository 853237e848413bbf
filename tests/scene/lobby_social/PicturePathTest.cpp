/*
 * Drives the typed-path prompt that the desktop bridge shows when it finds no file dialog program.
 * The fixture empties PATH, installs the real bridge, enters the lobby and opens the prompt from
 * the profile editor. Each test then submits paths through submit() and looks at the message, the
 * panel and the avatar file on disk. Bad paths must leave the panel open and no file behind; a
 * good one must close it and reach the editor's avatar.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SocialLobbyBed.h"
#include "TempFolder.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "lobby/MenuMain.h"
#include "platform/Extras.h"
#include "platform/desktop/ExtrasImplDesktop.h"
#include "platform/desktop/PicturePathPrompt.h"

namespace {

using platform::PicturePathPrompt;

// Writes a PNG of one colour in the given size. An ASSERT in a helper only leaves the helper, so
// callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void writePicture(const std::string& path, int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 30, 160, 60, 255));
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
}

// The desktop's own bridge in the lobby, on a machine without any file dialog program: the
// gallery asks for a typed path.
class lobby_PicturePath : public ::testing::Test {
  protected:
    void SetUp() override {
        // PATH is replaced before the gallery is tapped, so the search for a dialog program runs
        // over an empty folder and finds none.
        environment.set("PATH", programs.path());
        bed.controller.extras = Extras::createWith(platform::BridgeSettings{}, [](Extras* owner) {
            return std::make_unique<ExtrasImplDesktop>(owner, platform::BridgeSettings{}, "1.0.0");
        });
        ASSERT_TRUE(bed.drawFrames());
        ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
        ASSERT_TRUE(bed.tap("lobbyAvatar"));
        ASSERT_TRUE(bed.tap("profileEdit"));
        ASSERT_TRUE(bed.tap("profileGallery"));
        ASSERT_TRUE(bed.visible(PicturePathPrompt::kNodeName));
    }

    // Types `path` into the emptied field and taps the OK button.
    void submit(const std::string& path) {
        auto* field = dynamic_cast<engine::TextField*>(bed.anyNode(PicturePathPrompt::kFieldName));
        ASSERT_NE(field, nullptr);
        // A refused path leaves the panel open, so text from the last attempt could still be in
        // the field.
        field->setText("");
        ASSERT_TRUE(bed.tap(PicturePathPrompt::kFieldName));
        // An empty path skips the typing and submits the field as it was just emptied.
        if (!path.empty()) {
            ASSERT_TRUE(bed.automation.type(path));
        }
        ASSERT_TRUE(bed.tap(PicturePathPrompt::kOkName));
        bed.advanceFrames(2);
    }

    // The name is that of a guest's picture, which fits the guest sign-in in SetUp().
    std::string avatarFile() const {
        return engine::Director::instance().files().writablePath() + "guest_profile.png";
    }

    quadrazo::test::TempFolder programs;  // an empty folder as the whole PATH
    quadrazo::test::TempFolder pictures;
    quadrazo::test::ScopedEnvironment environment;
    // Members are destroyed in reverse order, so the bed goes first, while the changed environment
    // and both folders still exist.
    SocialLobbyBed bed;
};

TEST_F(lobby_PicturePath, APathThatIsNoPictureIsRefusedWithItsReasonAndThePanelStays) {
    const std::string folder = pictures.pathOf("a-folder");
    std::filesystem::create_directories(folder);
    const std::string text = pictures.write("notes.png", "plain text, not a picture");
    // The right first bytes of a PNG, then nothing a decoder can read.
    const std::string broken = pictures.write("broken.png", "\x89PNG\r\n\x1a\nrest");
    // One byte over the limit. The eight signature bytes replace eight zeros, so the length stays
    // the same and the size is the only reason to refuse it before decoding.
    std::string large(PicturePathPrompt::kMostBytes + 1, '\0');
    large.replace(0, 8, "\x89PNG\r\n\x1a\n");
    const std::string huge = pictures.write("huge.png", large);
    const std::string missing = pictures.pathOf("missing.png");

    // The text file is named .png, so its refusal shows that the content counts and not the
    // ending. The broken file passes the signature check and fails only on decoding, hence the
    // bridge's own message.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {"", "Type the path of a PNG or JPEG picture"},
        {missing, "No file at " + missing},
        {folder, "Not a regular file: " + folder},
        {huge, "Larger than 2 MiB: pick a smaller picture"},
        {text, "Not a PNG or JPEG picture"},
        {broken, ExtrasImplDesktop::kUnreadablePicture},
    };
    // All cases run in the same open panel, so each also shows that the prompt still works after
    // the refusal before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_NO_FATAL_FAILURE(submit(c.path));
        EXPECT_EQ(bed.textOf(PicturePathPrompt::kMessageName), c.message);
        EXPECT_TRUE(bed.visible(PicturePathPrompt::kNodeName));
        EXPECT_FALSE(std::filesystem::exists(avatarFile()));
    }
    EXPECT_TRUE(bed.shot("lobby_picture_path_refused.png"));
}

TEST_F(lobby_PicturePath, AGoodPathBecomesTheAvatarAndCancelLeavesTheOldOne) {
    const std::string picture = pictures.pathOf("me.png");
    ASSERT_NO_FATAL_FAILURE(writePicture(picture, 40, 30));
    ASSERT_NO_FATAL_FAILURE(submit(picture));
    EXPECT_FALSE(bed.visible(PicturePathPrompt::kNodeName));
    // The lobby takes the written file into use on the editor's avatar.
    ASSERT_TRUE(bed.pumpUntil([&] {
        // The file name is compared, since a button that merely exists could still show the old
        // avatar.
        auto* shown = dynamic_cast<engine::Button*>(bed.anyNode("profileEditAvatar"));
        return shown != nullptr && shown->getNormalFile() == avatarFile();
    }));
    auto stored = engine::Texture::fromFile(avatarFile());
    ASSERT_NE(stored, nullptr);
    // Unequal sides would reveal a picture that was scaled, cropped to a square or turned on its
    // way to the avatar file.
    EXPECT_EQ(stored->width(), 40);
    EXPECT_EQ(stored->height(), 30);

    // Cancelled: the panel goes and the avatar file stays as it was.
    const auto written = std::filesystem::last_write_time(avatarFile());
    // The camera button leads to the same prompt as the gallery. The file's write time was read
    // before this tap, so a write during the cancelled round would show in the comparison.
    ASSERT_TRUE(bed.tap("profileCamera"));
    ASSERT_TRUE(bed.visible(PicturePathPrompt::kNodeName));
    ASSERT_TRUE(bed.tap(PicturePathPrompt::kCancelName));
    bed.advanceFrames(2);
    EXPECT_FALSE(bed.visible(PicturePathPrompt::kNodeName));
    EXPECT_EQ(std::filesystem::last_write_time(avatarFile()), written);
}

}  // namespace
