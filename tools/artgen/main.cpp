// quadrazo-artgen OUT_DIR: draws every picture, sprite sheet and sound the game loads by name.
// quadrazo-artgen --contact-sheet FILE.png: every picture on one sheet, for review.
// quadrazo-artgen --icons DIR: the application icon in every size, as an icon theme's folders.
#include <chrono>
#include <cstdio>
#include <string_view>

#include "tools/artgen/AppIcon.h"
#include "tools/artgen/ContactSheet.h"
#include "tools/artgen/Generator.h"

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    if (argc == 3 && std::string_view(argv[1]) == "--contact-sheet") {
        if (const engine::Result<void> sheet = artgen::writeContactSheet(argv[2]); !sheet) {
            std::fprintf(stderr, "quadrazo-artgen: %s\n", sheet.error().c_str());
            return 1;
        }
        std::printf("quadrazo-artgen: contact sheet %s in %.2f s\n", argv[2], elapsed());
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--icons") {
        if (const engine::Result<void> icons = artgen::writeAppIcons(argv[2]); !icons) {
            std::fprintf(stderr, "quadrazo-artgen: %s\n", icons.error().c_str());
            return 1;
        }
        std::printf("quadrazo-artgen: icons in %s in %.2f s\n", argv[2], elapsed());
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: quadrazo-artgen OUT_DIR\n"
                     "       quadrazo-artgen --contact-sheet FILE.png\n"
                     "       quadrazo-artgen --icons DIR\n");
        return 2;
    }
    const artgen::GenerateReport report = artgen::generateContent(argv[1]);
    for (const std::string& error : report.errors)
        std::fprintf(stderr, "quadrazo-artgen: %s\n", error.c_str());
    std::printf("quadrazo-artgen: wrote %d files to %s in %.2f s\n", report.written, argv[1],
                elapsed());
    return report.errors.empty() ? 0 : 1;
}
