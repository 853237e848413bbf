#pragma once

#include <cairo.h>

#include <memory>

namespace artgen {

// One picture being drawn: a premultiplied ARGB32 cairo image with a drawing context that
// lives as long as the picture. Move-only.
class Canvas {
  public:
    Canvas(int width, int height);
    // Takes ownership of an image surface (for pictures read back from PNG).
    static Canvas adopt(cairo_surface_t* surface);

    int width() const;
    int height() const;
    cairo_surface_t* surface() const { return surface_.get(); }
    cairo_t* cr() const { return cr_.get(); }
    bool ok() const;

    // Straight (not premultiplied) 8-bit channels of one pixel, for checks and sampling.
    struct Pixel {
        int r, g, b, a;
    };
    Pixel pixel(int x, int y) const;

  private:
    explicit Canvas(cairo_surface_t* surface);
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    struct ContextDeleter {
        void operator()(cairo_t* c) const { cairo_destroy(c); }
    };
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface_;
    std::unique_ptr<cairo_t, ContextDeleter> cr_;
};

}  // namespace artgen
