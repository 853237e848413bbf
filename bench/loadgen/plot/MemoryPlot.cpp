// quadrazo-memory-plot OUT.png TITLE < samples
// Draws the server's resident memory over a run as a small line chart. Each input line is
// "SECONDS BYTES"; other lines are skipped. The y axis starts at zero so that a flat curve
// looks flat.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One reading, already converted from bytes: 104857600 bytes are stored as 100.
struct Sample {
    double seconds;
    double mebibytes;
};

// Here y is the baseline of the text, not its top. Colour and font are whatever was last set on
// the context.
void text(cairo_t* cr, double x, double y, const std::string& s) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: quadrazo-memory-plot OUT.png TITLE < \"seconds bytes\" lines\n");
        return 2;
    }
    std::vector<Sample> samples;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        double seconds = 0, bytes = 0;
        // A line counts only if it starts with two numbers; anything after them is ignored.
        if (fields >> seconds >> bytes) samples.push_back({seconds, bytes / (1024.0 * 1024.0)});
    }
    if (samples.empty()) {
        std::fprintf(stderr, "quadrazo-memory-plot: no samples\n");
        return 1;
    }
    const int width = 640, height = 360;
    const double left = 70, right = 20, top = 40, bottom = 50;
    double maxX = 0, maxY = 0;
    for (const Sample& s : samples) {
        maxX = std::max(maxX, s.seconds);
        maxY = std::max(maxY, s.mebibytes);
    }
    // The floor of 1 keeps the divisions in px and py away from zero, for instance with a single
    // sample at second 0. The factor leaves headroom: a peak of 80 MiB gives an axis up to 100.
    maxX = std::max(maxX, 1.0);
    maxY = std::max(maxY * 1.25, 1.0);
    // Maps data to a plot area of 550 by 270 pixels. Time 0 falls at x = 70 and maxX at 620.
    // Cairo's y grows downwards, so 0 MiB is at 310 and maxY at 40.
    auto px = [&](double x) { return left + x / maxX * (width - left - right); };
    auto py = [&](double y) { return height - bottom - y / maxY * (height - top - bottom); };

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);

    // Grid and labels: five steps on each axis.
    cairo_set_line_width(cr, 1);
    for (int i = 0; i <= 5; ++i) {
        const double y = maxY * i / 5, x = maxX * i / 5;
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, left, py(y));
        cairo_line_to(cr, width - right, py(y));
        cairo_move_to(cr, px(x), top);
        cairo_line_to(cr, px(x), height - bottom);
        // Stroked before the labels because they use a darker colour; the stroke also clears the
        // path for the next round.
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        char label[32];
        std::snprintf(label, sizeof label, "%.0f", y);
        text(cr, 10, py(y) + 4, label);
        // Runs under ten minutes need a decimal: at maxX = 90 the steps are 0.3 minutes apart and
        // whole numbers would repeat.
        std::snprintf(label, sizeof label, maxX < 600 ? "%.1f" : "%.0f", x / 60.0);
        text(cr, px(x) - 6, height - bottom + 18, label);
    }
    text(cr, width / 2.0 - 30, height - 12, "minutes");
    text(cr, 10, top - 10, "MiB resident");
    cairo_set_font_size(cr, 14);
    text(cr, left + 90, top - 12, argv[2]);

    cairo_set_source_rgb(cr, 0.8, 0.15, 0.1);
    cairo_set_line_width(cr, 2.5);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double x = px(samples[i].seconds), y = py(samples[i].mebibytes);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    for (const Sample& s : samples) {
        // The stroke above and each fill empty the path; otherwise cairo would join an arc to the
        // previous point with a line.
        cairo_arc(cr, px(s.seconds), py(s.mebibytes), 3.5, 0, 6.2832);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // The surface keeps its pixels after the context is gone. Cairo also reports an earlier
    // failure of the surface through this status.
    const cairo_status_t status = cairo_surface_write_to_png(surface, argv[1]);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "quadrazo-memory-plot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
