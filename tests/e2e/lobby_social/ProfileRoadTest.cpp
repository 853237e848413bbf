#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "SocialRoad.h"

namespace {

using namespace std::chrono_literals;
using social::e2e::GameProcess;
using social::e2e::signIn;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A colour none of the game's art uses, so that a frame shows it only where the photo is.
constexpr SDL_Color kPhotoColour{230, 20, 210, 255};

bool writeSquare(const std::string& path, int side) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32),
                    SDL_FreeSurface);
    if (!surface) return false;
    SDL_FillRect(surface.get(), nullptr,
                 SDL_MapRGBA(surface->format, kPhotoColour.r, kPhotoColour.g, kPhotoColour.b, 255));
    return IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

// Where a frame shows the photo's colour: how many pixels and their middle.
struct Found {
    int pixels = 0;
    double x = 0, y = 0;
};

Found findPhotoColour(const std::string& png) {
    Found found;
    Surface loaded(IMG_Load(png.c_str()), SDL_FreeSurface);
    if (!loaded) return found;
    Surface frame(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0),
                  SDL_FreeSurface);
    const auto near = [](int a, int b) { return a - b < 40 && b - a < 40; };
    for (int y = 0; y < frame->h; ++y) {
        const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
        for (int x = 0; x < frame->w; ++x) {
            const Uint8* p = row + 4 * x;
            if (near(p[0], kPhotoColour.r) && near(p[1], kPhotoColour.g) &&
                near(p[2], kPhotoColour.b)) {
                ++found.pixels;
                found.x += x;
                found.y += y;
            }
        }
    }
    if (found.pixels > 0) {
        found.x /= found.pixels;
        found.y /= found.pixels;
    }
    return found;
}

// The profile editor of the lobby's avatar.
const std::string kOpenEditor =
    "tap-node lobbyAvatar\n"
    "tap-node profileEdit\n";

using e2e_lobbyProfile = social::e2e::SocialRoad;

TEST_F(e2e_lobbyProfile, ANameWithQuotesBackslashesAndAnEmojiIsSavedShownAndKeptByTheServer) {
    const std::string name = "J\"o\\e \xF0\x9F\x98\x80";
    GameProcess& player = guest("renamer");
    // The guest's name is "Guest" and four characters: the field is emptied first.
    std::string clear;
    for (int i = 0; i < 12; ++i) clear += "key backspace\n";
    ASSERT_TRUE(player.start(signIn("PlayAsGuest", true) + kOpenEditor +
                             "tap-node profileNameField\n" + clear + "type " + name +
                             "\n"
                             "tap-node profileSave\n"
                             "expect-label profileName " +
                             name + "\nexpect-label lobbyName " + name +
                             "\n"
                             "tap-node profileClose\n"
                             "tap-node lobbyClose\n" +
                             // Signed in again, the lobby shows what the server keeps.
                             signIn("PlayAsGuest", false) + "await-label lobbyName " + name +
                             " 60\n"));
    expectEnded(player, 300s);
    const std::string account = player.setting("userID");
    EXPECT_EQ(query("SELECT name FROM accounts WHERE id = '" + account + "'"), name);
    EXPECT_EQ(player.setting("uName"), name);
}

TEST_F(e2e_lobbyProfile, AnAvatarTypedAsAPathIsUploadedAndShownOnTheSeatOfTheOtherPlayer) {
    GameProcess& uploader = guest("uploader");
    const std::string picture = uploader.path("me.png");
    ASSERT_TRUE(writeSquare(picture, 96));
    // The picture through the typed path (no file dialog here), then a private room; the
    // uploader stays in the match until the other player has left it.
    ASSERT_TRUE(uploader.start(signIn("PlayAsFB", true) + kOpenEditor +
                               "tap-node profileGallery\n"
                               "await-visible picturePathField 30\n"
                               "tap-node picturePathField\n"
                               "type " +
                               picture +
                               "\n"
                               "tap-node picturePathOk\n"
                               "await-hidden picturePathPrompt 30\n"
                               "tap-node profileEditClose\n"
                               "tap-node profileClose\n"
                               "tap-node create\n"
                               "tap-node room0\n"
                               "await-scene 5 60\n"
                               "await-visible waitingPlay 180\n"
                               "tap-node waitingPlay\n"
                               "await-state 4 180\n"));
    const std::string code = awaitSetting(uploader, "codeShare");
    ASSERT_GE(code.size(), 6u) << uploader.output();
    // The server holds the uploaded picture before anyone joins.
    const std::string account = awaitSetting(uploader, "userID");
    const std::string stored = (server.folder() / "data" / "photos" / (account + ".png")).string();
    ASSERT_TRUE(social::e2e::waitFor([&] { return findPhotoColour(stored).pixels == 96 * 96; }))
        << uploader.output();

    GameProcess& viewer = guest("viewer");
    viewer.setOffscreen(true);
    const std::string frame = viewer.path("seat.png");
    ASSERT_TRUE(viewer.start(signIn("PlayAsFB", true) +
                             "tap-node enter\n"
                             "tap-node roomCode\n"
                             "type " +
                             code +
                             "\n"
                             "tap-node codePlay\n"
                             "await-scene 5 120\n"
                             // Shown once the server has seated this game, then gone.
                             "await-visible waitingName0 120\n"
                             "await-hidden waitingName0 120\n"
                             // The creator's seat has a downloaded photo on its avatar.
                             "await-visible avatar0/photo 120\n"
                             "advance 0.1\n"
                             "shot " +
                             frame + "\n"));
    expectEnded(viewer, 400s);
    expectEnded(uploader, 300s);

    // Kept in the build's frames folder for people to look at.
    const std::filesystem::path kept =
        QUADRAZO_BINARY_DIR "/frames/lobby_social/avatar_on_seat.png";
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::copy_file(frame, kept, std::filesystem::copy_options::overwrite_existing);
    const Found found = findPhotoColour(frame);
    // The seat's avatar shows the uploaded square (scaled into the avatar's box), at the
    // creator's corner of the board, the top left.
    EXPECT_GT(found.pixels, 400) << kept;
    EXPECT_LT(found.x, 360) << kept;
    EXPECT_LT(found.y, 640) << kept;
}

}  // namespace
