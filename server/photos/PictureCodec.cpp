/*
 * Turns PNG or JPEG bytes into RGBA pixels with four bytes each, and such pixels back into a PNG.
 * decodeEither() chooses the decoder by the leading bytes, and both decoders check the size in the
 * header before they allocate the pixels. libpng and libjpeg report errors by callbacks that must
 * not return, so each decoder and encodePng() sets a jump target first and frees the library's
 * structures there. No state is shared between calls.
 */
#include "server/photos/PictureCodec.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

namespace server {
namespace {

constexpr std::uint32_t kSideLimit = 16384;

// What the decoders fill in while libpng and libjpeg may jump out of them.
struct DecodedPicture {
    bool ok = false;
    std::string why;  // set when !ok
    Picture picture;
};

DecodedPicture refused(std::string why) { return {false, std::move(why), {}}; }

bool tooLarge(std::uint32_t width, std::uint32_t height, std::size_t maxPixels) {
    // An empty side is refused as well. The side limit caps a picture at 16384 x 16384 = 268435456
    // pixels, or 1 GiB as RGBA, however high maxPixels is; the product is taken in 64 bits.
    return width == 0 || height == 0 || width > kSideLimit || height > kSideLimit ||
           static_cast<std::uint64_t>(width) * height > maxPixels;
}

// ---- PNG ----

struct PngInput {
    std::string_view file;
    std::size_t at = 0;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    // The position never passes the end of the file, so the subtraction cannot wrap. png_error
    // does not return, so the copy runs only when enough bytes are left.
    if (input->file.size() - input->at < length) png_error(png, "truncated");
    std::memcpy(out, input->file.data() + input->at, length);
    input->at += length;
}

// libpng requires that its error handler does not return; this one goes back to the setjmp of the
// running call and drops the message.
void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarned(png_structp, png_const_charp) {}

// libpng's structures and the picture are set up before setjmp and only read after it, so a
// longjmp out of libpng leaves nothing to unwind but plain memory owned here.
DecodedPicture decodePng(std::string_view file, std::size_t maxPixels) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (png == nullptr) return refused("out of memory");
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return refused("out of memory");
    }
    PngInput input{file, 0};
    DecodedPicture result;
    std::vector<png_bytep> rows;
    // Errors inside libpng and the checks below both jump back to this branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (result.why.empty()) result.why = "not a whole PNG";
        result.ok = false;
        result.picture = {};
        return result;
    }
    png_set_read_fn(png, &input, readPngBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (tooLarge(width, height, maxPixels)) {
        result.why = "picture of " + std::to_string(width) + "x" + std::to_string(height) +
                     " pixels is too large";
        png_longjmp(png, 1);
    }
    // These conversions bring every PNG colour type to 8-bit RGBA: palettes and low bit depths are
    // expanded, 16-bit channels are cut to 8, grey becomes RGB, and an opaque alpha is added where
    // there is none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // With this set, png_read_image runs all the passes of an interlaced file itself.
    png_set_interlace_handling(png);
    // Applies the conversions to info, so that the row size read next is the converted one.
    png_read_update_info(png, info);
    // The buffer is laid out for four bytes per pixel; longer rows would be written past their
    // place.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
        result.why = "unexpected PNG layout";
        png_longjmp(png, 1);
    }
    result.picture.width = width;
    result.picture.height = height;
    result.picture.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        // Row y starts at y * width * 4: for a width of 100, row 2 starts at byte 800. The
        // pointers hold only while rgba is not resized.
        rows[y] = result.picture.rgba.data() + static_cast<std::size_t>(y) * width * 4;
    }
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels is refused too.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    result.ok = true;
    return result;
}

// ---- JPEG ----

struct JpegFailure {
    // Must stay the first member: libjpeg hands back a pointer to it, and jpegFailed() casts that
    // to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}
// The default handler would print to stderr.
void jpegMessage(j_common_ptr) {}

// libjpeg answers a truncated file with made-up grey rows and a warning; a photo that is only
// partly there is refused instead.
void jpegWarned(j_common_ptr info, int level) {
    // Negative levels are warnings about corrupt data; the others are trace messages and are
    // ignored.
    if (level < 0) jpegFailed(info);
}

DecodedPicture decodeJpeg(std::string_view file, std::size_t maxPixels) {
    jpeg_decompress_struct info;
    JpegFailure failure;
    // Fills in the defaults, so it has to come before the three handlers are replaced.
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailed;
    failure.manager.output_message = jpegMessage;
    failure.manager.emit_message = jpegWarned;
    DecodedPicture result;
    std::vector<std::uint8_t> row;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        if (result.why.empty()) result.why = "not a whole JPEG";
        result.ok = false;
        result.picture = {};
        return result;
    }
    jpeg_create_decompress(&info);
    // libjpeg reads from this memory without copying it, so the file must stay alive until
    // decoding ends.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    if (tooLarge(info.image_width, info.image_height, maxPixels)) {
        result.why = "picture of " + std::to_string(info.image_width) + "x" +
                     std::to_string(info.image_height) + " pixels is too large";
        std::longjmp(failure.jump, 1);
    }
    // Has to be set between reading the header and starting, because reading the header chooses a
    // default.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::uint32_t width = info.output_width;
    const std::uint32_t height = info.output_height;
    // The buffers are sized from the output dimensions, so these are checked as well as those in
    // the header.
    if (info.output_components != 3 || tooLarge(width, height, maxPixels)) {
        result.why = "unexpected JPEG layout";
        std::longjmp(failure.jump, 1);
    }
    result.picture.width = width;
    result.picture.height = height;
    result.picture.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    row.resize(static_cast<std::size_t>(width) * 3);
    while (info.output_scanline < height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        const std::uint32_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            result.why = "not a whole JPEG";
            std::longjmp(failure.jump, 1);
        }
        std::uint8_t* out = result.picture.rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x) {
            // Three bytes widen to four: pixel 5 moves from row[15..17] to out[20..22], and
            // out[23] becomes opaque alpha.
            out[x * 4] = row[x * 3];
            out[x * 4 + 1] = row[x * 3 + 1];
            out[x * 4 + 2] = row[x * 3 + 2];
            out[x * 4 + 3] = 0xff;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    result.ok = true;
    return result;
}

void writePngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
// Nothing is buffered here, but a null flush function would make libpng use its own, which expects
// a FILE.
void flushPng(png_structp) {}

DecodedPicture decodeEither(std::string_view file, std::size_t maxPixels) {
    static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() >= 8 && std::memcmp(file.data(), kPngSignature, 8) == 0) {
        return decodePng(file, maxPixels);
    }
    if (file.size() >= 3 && static_cast<unsigned char>(file[0]) == 0xff &&
        static_cast<unsigned char>(file[1]) == 0xd8 &&
        static_cast<unsigned char>(file[2]) == 0xff) {
        return decodeJpeg(file, maxPixels);
    }
    return refused("neither PNG nor JPEG");
}

}  // namespace

engine::Result<Picture> decodePicture(std::string_view file, std::size_t maxPixels) {
    DecodedPicture decoded = decodeEither(file, maxPixels);
    if (!decoded.ok) return engine::fail(std::move(decoded.why));
    return std::move(decoded.picture);
}

std::string encodePng(const Picture& picture) {
    // The buffer must match the dimensions exactly, 16 bytes for 2 x 2, since the row pointers
    // below rely on it. An empty string stands for failure; a real PNG is never empty.
    if (picture.width == 0 || picture.height == 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return {};
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::string out;
    std::vector<png_bytep> rows(picture.height);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        // The cast is there because libpng's row type is not const; writing does not change the
        // pixels.
        rows[y] = const_cast<png_bytep>(picture.rgba.data()) +
                  static_cast<std::size_t>(y) * picture.width * 4;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // Drops what was already written, so half a PNG is never returned.
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, writePngBytes, flushPng);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace server
