/*
 * Makes the pictures the scene tests load: plain one-colour PNG files, written to a temporary
 * folder that is then added to the director's content roots. The first call to usePictureFolder
 * does the work and later calls return the same path; an exit handler deletes the folder.
 */
#include "tests/scene/engine_core/TestPictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Director.h"
#include "engine/files/Files.h"

namespace engine::testing {
namespace {

// The colour has red in its top byte: 0x3366ccff gives red 0x33, green 0x66, blue 0xcc and alpha
// 0xff. Throws if the surface cannot be made or the file cannot be saved.
void writePicture(const std::string& folder, const char* name, int width, int height, Uint32 rgba) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) throw std::runtime_error(SDL_GetError());
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, rgba >> 24, (rgba >> 16) & 255, (rgba >> 8) & 255,
                             rgba & 255));
    const std::string path = folder + "/" + name;
    const int result = IMG_SavePNG(surface, path.c_str());
    // Freed before the result is checked, so the throw below does not leak the surface.
    SDL_FreeSurface(surface);
    if (result != 0) throw std::runtime_error("cannot write " + path);
}

std::string makeFolder() {
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folders.
    const fs::path folder =
        fs::temp_directory_path() / ("quadrazo-engine-core-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string f = folder.string();
    writePicture(f, "button.png", 100, 50, 0x3366ccff);
    writePicture(f, "button_pressed.png", 100, 50, 0x224488ff);
    writePicture(f, "button_disabled.png", 100, 50, 0x888888ff);
    writePicture(f, "box.png", 40, 40, 0xffffffff);
    writePicture(f, "tick.png", 30, 30, 0x00ff00ff);
    writePicture(f, "ring.png", 100, 100, 0xff0000ff);
    writePicture(f, "item.png", 200, 80, 0xffcc00ff);
    Director::instance().files().addContentRoot(f);
    // atexit takes a plain function, so the lambda cannot capture the folder and builds the same
    // path again. The error_code overload keeps a failed delete from throwing during exit.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("quadrazo-engine-core-" + std::to_string(::getpid())),
                                    ignored);
    });
    return f;
}

}  // namespace

const std::string& usePictureFolder() {
    // Initialised on the first call only; if makeFolder throws, the next call tries again.
    static const std::string folder = makeFolder();
    return folder;
}

}  // namespace engine::testing
