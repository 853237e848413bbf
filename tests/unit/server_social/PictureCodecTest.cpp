/*
 * Checks the picture codec against pictures made in memory, so no sample files are needed. A
 * gradient goes through encodePng and back through decodePicture to prove that PNG loses nothing,
 * while libjpeg itself supplies the JPEG input. The refusal test then damages or shortens those
 * same files, or lowers the pixel bound, and checks the reason given in the error text.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>

#include "server/photos/PictureCodec.h"

namespace server {
namespace {

// Column 0 is fully transparent yet keeps its colour bytes, so a codec that drops or premultiplies
// colour under zero alpha fails the round trip. The channels are distinct up to 32 pixels a side
// (31 * 8 = 248); beyond that the values wrap.
Picture gradient(std::uint32_t width, std::uint32_t height) {
    Picture p{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* px = &p.rgba[(std::size_t{y} * width + x) * 4];
            px[0] = static_cast<std::uint8_t>(x * 8);
            px[1] = static_cast<std::uint8_t>(y * 8);
            px[2] = 0x40;
            px[3] = static_cast<std::uint8_t>(x == 0 ? 0 : 0xff);
        }
    }
    return p;
}

// A JPEG file of a flat colour, made with libjpeg.
std::string jpegOf(std::uint32_t width, std::uint32_t height) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer of size zero makes libjpeg allocate the output with malloc, so it is released
    // below with free.
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so this call comes after it is set.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t{width} * 3, 0x90);
    while (info.next_scanline < height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The pointer and size are final only after jpeg_finish_compress, and the copy must be made
    // before the buffer is freed.
    std::string file(reinterpret_cast<char*>(memory), size);
    jpeg_destroy_compress(&info);
    std::free(memory);
    return file;
}

TEST(PictureCodecTest, PngRoundTripKeepsEveryPixel) {
    const Picture original = gradient(17, 9);
    const std::string png = encodePng(original);
    ASSERT_FALSE(png.empty());
    engine::Result<Picture> decoded = decodePicture(png, 1000);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->width, 17u);
    EXPECT_EQ(decoded->height, 9u);
    EXPECT_EQ(decoded->rgba, original.rgba);
}

TEST(PictureCodecTest, JpegDecodesToOpaqueRgba) {
    engine::Result<Picture> decoded = decodePicture(jpegOf(24, 16), 1000);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->width, 24u);
    EXPECT_EQ(decoded->height, 16u);
    // JPEG is lossy, so the colour may be off by a little; alpha is not stored in the file and
    // must be exactly opaque.
    EXPECT_NEAR(decoded->rgba[0], 0x90, 3);
    EXPECT_EQ(decoded->rgba[3], 0xff);
}

TEST(PictureCodecTest, RefusesWhatIsNotAWholePictureWithinBounds) {
    const std::string png = encodePng(gradient(32, 32));
    const std::string jpeg = jpegOf(32, 32);
    std::string corrupt = png;
    // XOR with a non-zero value is certain to change the byte while the length stays the same.
    corrupt[png.size() / 2] ^= 0x55;
    struct Case {
        const char* what;
        std::string file;
        std::size_t maxPixels;
        const char* why;
    };
    // Both pictures have 32 * 32 = 1024 pixels, so a bound of 1023 is too small by exactly one.
    const Case cases[] = {
        {"text", "hello, world", 10000, "neither PNG nor JPEG"},
        {"empty", "", 10000, "neither PNG nor JPEG"},
        {"PNG signature only", png.substr(0, 8), 10000, "not a whole PNG"},
        {"PNG cut in half", png.substr(0, png.size() / 2), 10000, "not a whole PNG"},
        {"PNG with a damaged byte", corrupt, 10000, "not a whole PNG"},
        {"PNG over the pixel bound", png, 1023, "too large"},
        {"JPEG cut in half", jpeg.substr(0, jpeg.size() / 2), 10000, "not a whole JPEG"},
        {"JPEG header only", jpeg.substr(0, 4), 10000, "not a whole JPEG"},
        {"JPEG over the pixel bound", jpeg, 1023, "too large"},
    };
    for (const Case& c : cases) {
        engine::Result<Picture> decoded = decodePicture(c.file, c.maxPixels);
        ASSERT_FALSE(decoded) << c.what;
        EXPECT_NE(decoded.error().find(c.why), std::string::npos)
            << c.what << ": " << decoded.error();
    }
    // The bound is inclusive: 1024 pixels pass a limit of 1024.
    EXPECT_TRUE(decodePicture(png, 1024));
}

}  // namespace
}  // namespace server
