/*
 * Builds cairo paths and paints them with gradients, outlines and blurred shadows. Shapes are
 * passed around as functions that add a path to a given context, because one shape may have to be
 * built several times: to measure it, to fill a blur mask and to paint the body. The shadow and
 * glow calls all end in paintBlurred, which works on its own surfaces and then composites on the
 * target. Callers draw the shadow first and the body over it.
 */
#include "tools/artgen/Paint.h"

#include <algorithm>
#include <cmath>

#include "tools/artgen/Blur.h"

namespace artgen {

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, Rect r, double radius) {
    // Caps the radius at half the shorter side so that the corner arcs can't overlap: a 10 by 40
    // box asked for 16 gets 5.
    radius = std::min({radius, r.w / 2, r.h / 2});
    // Starts a separate subpath, so no line joins the first arc to an earlier point. The shape is
    // added to the current path, which lets callers stack two and cut a ring with the even-odd
    // rule.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.right() - radius, r.y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.right() - radius, r.bottom() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.x + radius, r.bottom() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.x + radius, r.y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at equal angles from straight up, as y grows downwards. Five
        // points give ten vertices 36 degrees apart.
        const double angle = -M_PI / 2 + i * M_PI / points;
        const double radius = i % 2 == 0 ? outer : inner;
        const double x = cx + radius * std::cos(angle);
        const double y = cy + radius * std::sin(angle);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this releases just the local one.
    cairo_pattern_destroy(p);
}

void radialGradient(cairo_t* cr, double cx, double cy, double radius, Colour inner, Colour outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

namespace {

// Renders the path into a small blurred mask (device space) and paints `colour` through it.
void paintBlurred(cairo_t* cr, const PathFn& path, const Rect* box, double blur, double dx,
                  double dy, Colour colour) {
    cairo_save(cr);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Measure on a scratch context: a path function may stroke as it builds the path.
    double x0, y0, x1, y1;
    // A painter that fills or strokes as it goes may leave no path to measure, so its caller
    // supplies the box.
    if (box) {
        x0 = box->x;
        y0 = box->y;
        x1 = box->right();
        y1 = box->bottom();
    } else {
        // One pixel is enough, since fill extents depend on the path and not on the surface size.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* s = cairo_create(scratch);
        cairo_set_matrix(s, &matrix);
        path(s);
        cairo_fill_extents(s, &x0, &y0, &x1, &y1);
        cairo_destroy(s);
        cairo_surface_destroy(scratch);
    }
    // Extents come in user space; take the four corners to device space.
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (int i = 0; i < 4; ++i) {
        // Under a rotation any corner can become the outermost, so all four are mapped before
        // taking the bounds.
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    // Room for the blur to spread, in device pixels: a blur of 6 gives 20 on every side. Without
    // it the soft edge would be cut off straight.
    const int margin = static_cast<int>(std::ceil(blur * 2)) + 8;
    const int left = static_cast<int>(std::floor(minX)) - margin;
    const int top = static_cast<int>(std::floor(minY)) - margin;
    const int w = static_cast<int>(std::ceil(maxX)) + margin - left;
    const int h = static_cast<int>(std::ceil(maxY)) + margin - top;
    if (w <= 0 || h <= 0 || maxX < minX) {
        cairo_restore(cr);
        return;
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    // The translation goes first so that it applies after the user matrix. A device x equal to
    // left lands on mask column 0.
    cairo_translate(m, -left, -top);
    cairo_transform(m, &matrix);
    path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    // Uses the fill rule the path function set on this context, so an even-odd ring keeps its hole
    // in the shadow.
    cairo_fill(m);
    cairo_destroy(m);
    blurAlpha(mask, static_cast<int>(std::lround(blur)));
    // The mask is already in device pixels. With the identity matrix it isn't transformed twice,
    // and dx, dy and blur stay in pixels whatever scale is set on the context.
    cairo_identity_matrix(cr);
    setColour(cr, colour);
    cairo_mask_surface(cr, mask, left + dx, top + dy);
    cairo_surface_destroy(mask);
    cairo_restore(cr);
}

}  // namespace

void softShadow(cairo_t* cr, const PathFn& path, const Shadow& shadow) {
    paintBlurred(cr, path, nullptr, shadow.blur, shadow.dx, shadow.dy, shadow.colour);
}

void softShadowOf(cairo_t* cr, Rect box, const PathFn& painter, const Shadow& shadow) {
    paintBlurred(cr, painter, &box, shadow.blur, shadow.dx, shadow.dy, shadow.colour);
}

void glow(cairo_t* cr, const PathFn& path, double blur, Colour colour) {
    paintBlurred(cr, path, nullptr, blur, 0, 0, colour);
}

void fillAndStroke(cairo_t* cr, const PathFn& path, double y0, double y1, Colour top, Colour bottom,
                   Colour line, double lineWidth) {
    cairo_new_path(cr);
    path(cr);
    verticalGradient(cr, y0, y1, top, bottom);
    // Keeps the path for the outline. The stroke is centred on the edge, so half its width covers
    // the fill and half lies outside.
    cairo_fill_preserve(cr);
    if (lineWidth > 0) {
        setColour(cr, line);
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // Drops the path when no stroke consumed it. A fill rule set by the path function stays on the
    // context, and the caller has to restore it.
    cairo_new_path(cr);
}

}  // namespace artgen
