/*
 * Turns a Canvas into PNG or JPEG bytes held in a string, and PNG bytes back into a Canvas, all in
 * memory. PNG goes through cairo's stream calls, with appendBytes and readBytes as the callbacks
 * that move the data. For JPEG, encodeJpeg repacks the pixels as tight RGB rows and compressJpeg
 * feeds them to libjpeg, whose output buffer encodeJpeg copies into a string and then frees.
 */
#include "tools/artgen/ImageEncoding.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace artgen {
namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Holds a pointer, not a copy, so the string must outlive the read.
struct ReadCursor {
    const std::string* bytes;
    size_t at;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    // A request past the end fails whole: with 10 bytes left, asking for 12 copies nothing and
    // leaves the cursor where it was.
    if (cursor->at + length > cursor->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes->data() + cursor->at, length);
    cursor->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// libjpeg reports fatal errors by calling error_exit, which must not return.
struct JpegError {
    // Must stay the first member, because onJpegError casts the manager's address to a JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Kept free of objects with destructors so that the error jump leaves nothing behind.
bool compressJpeg(const unsigned char* rgb, int w, int h, int quality, unsigned char** out,
                  unsigned long* outSize) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    // Armed before the compressor is created, so that a fatal error in the calls below lands here
    // and becomes a false return.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that field has to be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows carry no padding here: at w = 300, row 2 starts at byte 1800.
        JSAMPROW row = const_cast<unsigned char*>(rgb + static_cast<size_t>(info.next_scanline) *
                                                            static_cast<size_t>(w) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::string encodePng(const Canvas& canvas) {
    std::string bytes;
    cairo_surface_flush(canvas.surface());
    if (cairo_surface_write_to_png_stream(canvas.surface(), appendBytes, &bytes) !=
        CAIRO_STATUS_SUCCESS)
        return {};
    return bytes;
}

std::optional<std::string> encodeJpeg(const Canvas& canvas, int quality) {
    const int w = canvas.width(), h = canvas.height();
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    cairo_surface_flush(canvas.surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    // Premultiplied channels are the picture laid over black, which is what JPEG keeps.
    size_t o = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t argb;
            // Cairo keeps a pixel as one native-endian 32-bit word, so the shifts give the same
            // channels on either byte order: 0xff204060 yields 0x20, 0x40, 0x60. Rows are stepped
            // by stride because cairo may pad them beyond w * 4.
            std::memcpy(&argb, data + y * stride + x * 4, 4);
            rgb[o++] = static_cast<unsigned char>((argb >> 16) & 0xff);
            rgb[o++] = static_cast<unsigned char>((argb >> 8) & 0xff);
            rgb[o++] = static_cast<unsigned char>(argb & 0xff);
        }
    }
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const bool ok = compressJpeg(rgb.data(), w, h, quality, &out, &outSize);
    std::optional<std::string> bytes;
    if (ok && out) bytes.emplace(reinterpret_cast<const char*>(out), outSize);
    // The buffer comes from libjpeg's malloc, so it needs free; a null pointer is harmless here.
    std::free(out);
    return bytes;
}

std::optional<Canvas> decodePng(const std::string& bytes) {
    ReadCursor cursor{&bytes, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &cursor);
    // On failure cairo returns a surface in an error state, not null, so the result is judged
    // after adoption.
    Canvas canvas = Canvas::adopt(surface);
    if (!canvas.ok()) return std::nullopt;
    return canvas;
}

}  // namespace artgen
