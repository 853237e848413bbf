#pragma once

#include <cairo.h>

#include <functional>

#include "tools/artgen/Colour.h"

// Path and fill helpers shared by all the art: rounded shapes, gradients, stars, soft shadows.
namespace artgen {

struct Rect {
    double x, y, w, h;

    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    Rect inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
};

using PathFn = std::function<void(cairo_t*)>;

void setColour(cairo_t* cr, Colour c);
void roundedRect(cairo_t* cr, Rect r, double radius);
void circle(cairo_t* cr, double cx, double cy, double radius);
// A star of `points` tips, the first pointing up.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);

// Sets a vertical linear gradient from `top` at y0 to `bottom` at y1 as the source.
void verticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom);
// Sets a radial gradient from `inner` at the centre to `outer` at `radius`.
void radialGradient(cairo_t* cr, double cx, double cy, double radius, Colour inner, Colour outer);

struct Shadow {
    double blur = 6;
    double dx = 0;
    double dy = 4;
    Colour colour{0.08, 0.03, 0.12, 0.45};
};
// Paints a blurred copy of the filled path under whatever is drawn next.
void softShadow(cairo_t* cr, const PathFn& path, const Shadow& shadow = {});
// As softShadow for a painter that draws (in opaque black) rather than builds a path; `box`
// bounds what it draws, in user space.
void softShadowOf(cairo_t* cr, Rect box, const PathFn& painter, const Shadow& shadow);
// A blurred glow of the path in `colour`, drawn where the path is (no offset).
void glow(cairo_t* cr, const PathFn& path, double blur, Colour colour);

// Fills the path with a vertical gradient and an outline; the common body of a shape.
void fillAndStroke(cairo_t* cr, const PathFn& path, double y0, double y1, Colour top, Colour bottom,
                   Colour line, double lineWidth);

}  // namespace artgen
