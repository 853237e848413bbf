/*
 * Wraps a cairo image surface and its context, and reads single pixels back as straight colour.
 * Cairo reports failed creation through a status, so callers find out by asking ok().
 */
#include "tools/artgen/Canvas.h"

#include <cstdint>
#include <cstring>

namespace artgen {

Canvas::Canvas(int width, int height)
    : Canvas(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Canvas::Canvas(cairo_surface_t* surface) : surface_(surface), cr_(cairo_create(surface)) {}

Canvas Canvas::adopt(cairo_surface_t* surface) { return Canvas(surface); }

int Canvas::width() const { return cairo_image_surface_get_width(surface_.get()); }

int Canvas::height() const { return cairo_image_surface_get_height(surface_.get()); }

bool Canvas::ok() const {
    return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS &&
           cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS && width() > 0 && height() > 0;
}

Canvas::Pixel Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return {0, 0, 0, 0};
    // Pending drawing must reach memory before the bytes are read.
    cairo_surface_flush(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    std::uint32_t argb = 0;
    std::memcpy(&argb, data + y * stride + x * 4, 4);
    // RGB24 leaves the top byte undefined, so it is set to opaque.
    if (cairo_image_surface_get_format(surface_.get()) == CAIRO_FORMAT_RGB24) argb |= 0xff000000u;
    const int a = static_cast<int>(argb >> 24);
    auto channel = [a](std::uint32_t premultiplied) {
        // Undoes the premultiplying with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // Alpha 0 would divide by zero and returns 0.
        return a == 0 ? 0 : static_cast<int>((premultiplied * 255 + a / 2) / a);
    };
    return {channel((argb >> 16) & 0xff), channel((argb >> 8) & 0xff), channel(argb & 0xff), a};
}

}  // namespace artgen
