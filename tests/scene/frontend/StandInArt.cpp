/*
 * Generates a folder of plain coloured PNG pictures and registers it with the engine as a content
 * root. A table gives name, size and colour, one helper draws and saves a row, and the public
 * function runs the whole job on its first call. Later calls return the remembered folder without
 * touching the disk or the engine.
 */
#include "StandInArt.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "engine/core/Director.h"
#include "engine/files/Files.h"

namespace {

// One picture to generate; the name is also the file name, so it has to match what the menus load,
// extension included.
struct Picture {
    const char* name;
    int width;
    int height;
    // Red, green, blue, alpha from the highest byte down: 0x2b5d8aff is red 0x2b, green 0x5d, blue
    // 0x8a and fully opaque, while a last byte of 0x88 is translucent.
    Uint32 rgba;
};

const Picture kPictures[] = {
    {"gameBg.jpg", 720, 1280, 0x2b5d8aff},
    {"ingame_bg.jpg", 720, 1280, 0x2b5d8aff},
    {"gameTable.png", 640, 640, 0x7a4a21ff},
    {"table.png", 640, 640, 0x7a4a21ff},
    {"gameTitle.png", 460, 200, 0xf2c230ff},
    {"produceName.png", 260, 40, 0xddddddff},
    {"splashTxt.png", 300, 40, 0xffffffff},
    {"friendsLbl.png", 280, 230, 0xe0583aff},
    {"worldwideLbl.png", 280, 230, 0x3aa0e0ff},
    {"computerLbl.png", 280, 230, 0x7bc043ff},
    {"localLbl.png", 280, 230, 0xf0a030ff},
    {"like_button.png", 100, 100, 0x3b5998ff},
    {"settingBtn.png", 100, 100, 0x888888ff},
    {"share_button.png", 100, 100, 0x2ecc71ff},
    {"moreGamesBg.png", 640, 150, 0x00000088},
    {"moreGamesLeft.png", 50, 80, 0xffffffff},
    {"moreGamesRight.png", 50, 80, 0xffffffff},
    {"defaultMoreGames.jpg", 110, 110, 0x999999ff},
    {"Loading-text.png", 220, 50, 0xffffffff},
    {"loadingDot.png", 16, 16, 0xffffffff},
    {"Home_Button1.png", 120, 120, 0xf2c230ff},
    {"ratebg.png", 600, 460, 0x5a2d0cff},
    {"close_button.png", 70, 70, 0xc0392bff},
    {"rate_text.png", 420, 120, 0xffffffff},
    {"no_button.png", 180, 80, 0xc0392bff},
    {"yes_button.png", 180, 80, 0x27ae60ff},
    {"confirmTxt.png", 420, 80, 0xffffffff},
    {"ExitGameTitle.png", 300, 70, 0xf2c230ff},
    {"settingTitle.png", 300, 70, 0xf2c230ff},
    {"sound_icon1.png", 110, 110, 0x27ae60ff},
    {"sound_icon2.png", 110, 110, 0x7f8c8dff},
    {"about_button.png", 160, 110, 0x2980b9ff},
    {"more_games.png", 160, 110, 0x8e44adff},
    {"userBanBg.png", 560, 420, 0x5a2d0cff},
    {"okayBtn.png", 220, 90, 0x27ae60ff},
    {"updateBtn.png", 220, 90, 0x2980b9ff},
    {"laterBtn.png", 220, 90, 0x7f8c8dff},
    {"boxBg.png", 620, 760, 0x5a2d0cff},
    {"Players_box.png", 340, 80, 0xf2c230ff},
    {"Play_button.png", 240, 90, 0x27ae60ff},
    {"player_selection_box2.png", 140, 70, 0x2980b9ff},
    {"player_selection_box3.png", 140, 70, 0x2980b9ff},
    {"player_selection_box4.png", 140, 70, 0x2980b9ff},
    {"Player_txt1.png", 120, 40, 0xffffffff},
    {"Player_txt2.png", 120, 40, 0xffffffff},
    {"Player_txt3.png", 120, 40, 0xffffffff},
    {"Player_txt4.png", 120, 40, 0xffffffff},
    {"greyDot.png", 56, 56, 0xddddddff},
    {"greyDotBg.png", 66, 66, 0x333333ff},
    {"player_name_box.png", 200, 64, 0x222222ff},
    {"player_name_box1.png", 200, 64, 0x44444488},
    {"select_color_text.png", 360, 60, 0xffffffff},
    {"player_Red11.png", 80, 80, 0xff0000ff},
    {"player_Green11.png", 80, 80, 0x00ff00ff},
    {"player_Yellow11.png", 80, 80, 0xffff00ff},
    {"player_Blue11.png", 80, 80, 0x0000ffff},
    {"hud_select.png", 96, 96, 0xffffff66},
    {"checkbox2.png", 50, 50, 0xeeeeeeff},
    {"checkbox1.png", 40, 40, 0x27ae60ff},
};

// Saves one row as a file in the folder. PNG data is written whatever the extension says, so
// gameBg.jpg holds a PNG too.
void write(const Picture& picture, const std::string& folder) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    // A picture that cannot be allocated is skipped, and the remaining rows are still written.
    if (surface == nullptr) return;
    // RGBA32 fixes the byte order in memory, so the table's number can't be used as a pixel
    // directly on a little-endian machine; the channels are split and mapped instead.
    const Uint32 fill = SDL_MapRGBA(surface->format, picture.rgba >> 24, (picture.rgba >> 16) & 255,
                                    (picture.rgba >> 8) & 255, picture.rgba & 255);
    const Uint32 edge = SDL_MapRGBA(surface->format, 255, 255, 255, 255);
    // The whole surface goes white first and the colour is laid inside it, leaving a two-pixel
    // frame; the reverse order would cover the colour. SDL_FillRect replaces pixels without
    // blending, so a translucent fill keeps its own alpha.
    SDL_FillRect(surface, nullptr, edge);
    // Sizes must exceed 4 in both directions: the smallest, 16 by 16, leaves 12 by 12.
    SDL_Rect inner{2, 2, picture.width - 4, picture.height - 4};
    SDL_FillRect(surface, &inner, fill);
    IMG_SavePNG(surface, (folder + "/" + picture.name).c_str());
    SDL_FreeSurface(surface);
}

}  // namespace

std::string installStandInArt() {
    // A local static is initialised once, even with concurrent first callers, so the root is not
    // added twice.
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quadrazo-standin-art-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards. On failure
        // the result is an empty string, no root is added, and later calls don't retry.
        if (mkdtemp(pattern.data()) == nullptr) return std::string();
        for (const Picture& picture : kPictures) write(picture, pattern);
        engine::Director::instance().files().addContentRoot(pattern);
        return pattern;
    }();
    return folder;
}
