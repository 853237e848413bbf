/*
 * Blurs an alpha surface in place by averaging along its rows and then its columns, several times
 * over, with a running sum in boxPass.
 */
#include "tools/artgen/Blur.h"

#include <algorithm>
#include <vector>

namespace artgen {
namespace {

// One running-sum box pass over `count` samples spaced `step` bytes apart.
void boxPass(unsigned char* line, int count, int step, int radius, std::vector<int>& scratch) {
    scratch.resize(static_cast<size_t>(count));
    // Works from a copy, because the line is overwritten while its old samples still have to be
    // subtracted.
    for (int i = 0; i < count; ++i) scratch[static_cast<size_t>(i)] = line[i * step];
    const int window = 2 * radius + 1;
    int sum = 0;
    auto at = [&](int i) { return i < 0 || i >= count ? 0 : scratch[static_cast<size_t>(i)]; };
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
        line[i * step] = static_cast<unsigned char>((sum + window / 2) / window);
        sum += at(i + radius + 1) - at(i - radius);
    }
}

}  // namespace

void blurAlpha(cairo_surface_t* a8, int radius) {
    if (radius <= 0) return;
    cairo_surface_flush(a8);
    unsigned char* data = cairo_image_surface_get_data(a8);
    const int w = cairo_image_surface_get_width(a8);
    const int h = cairo_image_surface_get_height(a8);
    const int stride = cairo_image_surface_get_stride(a8);
    const int box = std::max(1, radius / 2);
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxPass(data + y * stride, w, 1, box, scratch);
        // Neighbours in a column are a stride apart, which row padding can make larger than the
        // width.
        for (int x = 0; x < w; ++x) boxPass(data + x, h, stride, box, scratch);
    }
    cairo_surface_mark_dirty(a8);
}

}  // namespace artgen
