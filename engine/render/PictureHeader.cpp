#include "engine/render/PictureHeader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Larger than SDL's surfaces go: left to the decoder to refuse.
constexpr std::uint32_t kLargestSide = 16384;
// A JPEG's frame header normally follows its metadata within the first few kilobytes.
constexpr std::size_t kJpegSearch = 64 * 1024;

std::uint32_t bigEndian(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

std::optional<PictureSize> sized(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return std::nullopt;
    return PictureSize{int(width), int(height)};
}

std::optional<PictureSize> pngSize(const std::vector<unsigned char>& head) {
    static constexpr unsigned char kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                               0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (head.size() < 24 || std::memcmp(head.data(), kStart, sizeof kStart) != 0)
        return std::nullopt;
    return sized(bigEndian(&head[16], 4), bigEndian(&head[20], 4));
}

// Walks the segments up to the first start-of-frame marker, which holds the size.
std::optional<PictureSize> jpegSize(const std::vector<unsigned char>& head) {
    if (head.size() < 4 || head[0] != 0xFF || head[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= head.size()) {
        if (head[at] != 0xFF) return std::nullopt;
        const unsigned char marker = head[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::uint32_t length = bigEndian(&head[at + 2], 2);
        if (length < 2) return std::nullopt;
        // SOF0 to SOF15, leaving out DHT (C4), JPG (C8) and DAC (CC).
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > head.size() || length < 7) return std::nullopt;
            return sized(bigEndian(&head[at + 7], 2), bigEndian(&head[at + 5], 2));
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // pixels before any frame
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> pictureSizeFromHeader(const std::string& fullPath) {
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<unsigned char> head(24);
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::optional<PictureSize> size = pngSize(head);
    if (!size && head.size() >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
        head.resize(kJpegSearch);
        head.resize(24 + std::fread(head.data() + 24, 1, head.size() - 24, file));
        size = jpegSize(head);
    }
    std::fclose(file);
    return size;
}

}  // namespace engine
