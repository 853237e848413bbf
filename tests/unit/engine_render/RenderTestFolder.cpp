/*
 * Creates a uniquely named folder under the system's temporary directory, fills it on request and
 * deletes it with everything inside on destruction.
 */
#include "RenderTestFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

RenderTestFolder::RenderTestFolder() {
    // The process id separates test programs running at once, and the counter separates folders
    // within one process.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("quadrazo-render-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

RenderTestFolder::~RenderTestFolder() {
    // The overload taking an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void RenderTestFolder::writePng(const std::string& name, int width, int height,
                                const std::vector<engine::Color4B>& pixels) const {
    // On failure this returns from the helper only; the calling test carries on.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond width * 4 bytes.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const engine::Color4B& c = pixels[y * width + x];
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    // The name may contain subfolders, which have to exist before the file is written.
    std::filesystem::create_directories((path_ / name).parent_path());
    // Doesn't return on failure, so the surface is still freed.
    EXPECT_EQ(IMG_SavePNG(surface, file(name).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

void RenderTestFolder::writeText(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << text;
}

void RenderTestFolder::copyFixture(const std::string& fixture, const std::string& as) const {
    std::filesystem::create_directories((path_ / as).parent_path());
    std::filesystem::copy_file(std::filesystem::path(RENDER_FIXTURES_DIR) / fixture, path_ / as,
                               std::filesystem::copy_options::overwrite_existing);
}
