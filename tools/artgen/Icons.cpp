/*
 * Draws interface icons as vector glyphs with cairo, at whatever size the caller asks. The entry
 * point maps a unit box onto the target place, then runs the same glyph routine three times: for
 * the shadow, for the rim and for the coloured body. A pen object carries the current pass, so the
 * glyph code describes its geometry once and the pen decides whether to stroke, fill or skip.
 * Within a pass, later parts cover earlier ones, so the order of calls inside a glyph matters.
 */
#include "tools/artgen/Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/artgen/Paint.h"

namespace artgen {
namespace {

// Each glyph is drawn twice: first as a wider dark rim, then in its colour. Shapes are in a
// unit box from -0.5 to 0.5; line widths are in the same units.
class Pen {
  public:
    Pen(cairo_t* cr, Colour fill, Colour rim, double rimWidth, bool rimPass)
        : cr_(cr), fill_(fill), rim_(rim), rimWidth_(rimWidth), rimPass_(rimPass) {}

    // The callback should just build a path; the pen paints it, and cairo clears the path after a
    // stroke or fill. It runs at once, so lambdas may capture locals by reference.
    void shape(const std::function<void(cairo_t*)>& path) {
        cairo_new_path(cr_);
        path(cr_);
        if (rimPass_) {
            setColour(cr_, rim_);
            // A stroke is centred on the outline, so half of it falls inside and is later covered
            // by the fill. Doubling the width leaves rimWidth_ showing outside: 0.03 gives a 0.06
            // stroke with 0.03 visible.
            cairo_set_line_width(cr_, rimWidth_ * 2);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr_);
        } else {
            setColour(cr_, fill_);
            cairo_fill(cr_);
        }
    }
    void line(const std::function<void(cairo_t*)>& path, double width) {
        cairo_new_path(cr_);
        path(cr_);
        setColour(cr_, rimPass_ ? rim_ : fill_);
        // The rim adds its width on both sides: a 0.16 line is stroked at 0.22 in the rim pass and
        // at 0.16 in the fill pass. Round caps also lengthen each open end by half the stroked
        // width.
        cairo_set_line_width(cr_, width + (rimPass_ ? rimWidth_ * 2 : 0));
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr_);
    }
    // A darker detail laid on the glyph (eyes of a face, a lens); skipped in the rim pass.
    void detail(const std::function<void(cairo_t*)>& path, Colour behind) {
        if (rimPass_) return;
        cairo_new_path(cr_);
        path(cr_);
        setColour(cr_, behind);
        cairo_fill(cr_);
    }
    cairo_t* cr() const { return cr_; }
    bool rimPass() const { return rimPass_; }

  private:
    // Borrowed, not owned: the context must outlive the pen.
    cairo_t* cr_;
    Colour fill_, rim_;
    double rimWidth_;
    bool rimPass_;
};

// Takes a corner and a size, not two corners; the radius is in glyph units as well.
void rect(cairo_t* c, double x, double y, double w, double h, double r = 0.04) {
    roundedRect(c, {x, y, w, h}, r);
}

// Builds a triangle whose three corners all lie `size` away from (x, y), with the tip in the
// direction of `angle` in radians. The back corners are turned 2.4 radians, about 137.5 degrees,
// to either side, so (x, y) lies inside the head, not at its tip.
void arrowHead(cairo_t* c, double x, double y, double angle, double size) {
    cairo_move_to(c, x + std::cos(angle) * size, y + std::sin(angle) * size);
    cairo_line_to(c, x + std::cos(angle + 2.4) * size, y + std::sin(angle + 2.4) * size);
    cairo_line_to(c, x + std::cos(angle - 2.4) * size, y + std::sin(angle - 2.4) * size);
    cairo_close_path(c);
}

// Runs once per pass, so it must give the same geometry each time and leave the pass handling to
// the pen. There is no default case: an icon without its own case draws nothing. Negative y is up.
void glyph(Pen& p, Icon icon) {
    switch (icon) {
        case Icon::Home:
            // The door is a notch in the single outline, 0.18 wide, so the background shows
            // through it and the rim follows its edges.
            p.shape([](cairo_t* c) {
                cairo_move_to(c, 0, -0.44);
                cairo_line_to(c, 0.46, -0.02);
                cairo_line_to(c, 0.32, -0.02);
                cairo_line_to(c, 0.32, 0.4);
                cairo_line_to(c, 0.09, 0.4);
                cairo_line_to(c, 0.09, 0.14);
                cairo_line_to(c, -0.09, 0.14);
                cairo_line_to(c, -0.09, 0.4);
                cairo_line_to(c, -0.32, 0.4);
                cairo_line_to(c, -0.32, -0.02);
                cairo_line_to(c, -0.46, -0.02);
                cairo_close_path(c);
            });
            break;
        case Icon::Chat:
            p.shape([](cairo_t* c) {
                // The bubble ends at y = 0.24 and the tail starts at 0.2, an overlap that leaves
                // no seam. The tail's top edge also stays clear of the rounded corners.
                rect(c, -0.44, -0.36, 0.88, 0.6, 0.16);
                cairo_move_to(c, -0.22, 0.2);
                cairo_line_to(c, -0.3, 0.42);
                cairo_line_to(c, 0.02, 0.2);
                cairo_close_path(c);
            });
            // Dots at x = -0.2, 0 and 0.2; y = -0.06 is the middle of the bubble, which runs from
            // -0.36 to 0.24.
            for (int i = -1; i <= 1; ++i) {
                p.detail([i](cairo_t* c) { circle(c, i * 0.2, -0.06, 0.065); }, {0, 0, 0, 0.35});
            }
            break;
        case Icon::Share:
            // The connecting lines end at the disc centres and are drawn first, so the discs hide
            // their ends.
            p.line(
                [](cairo_t* c) {
                    cairo_move_to(c, 0.24, -0.26);
                    cairo_line_to(c, -0.22, 0);
                    cairo_line_to(c, 0.24, 0.26);
                },
                0.08);
            p.shape([](cairo_t* c) {
                circle(c, 0.24, -0.26, 0.15);
                circle(c, -0.22, 0, 0.15);
                circle(c, 0.24, 0.26, 0.15);
            });
            break;
        case Icon::Gear:
            p.shape([](cairo_t* c) {
                const int teeth = 8;
                // Four points per tooth make 32 steps of 11.25 degrees. Steps 0 and 1 lie on the
                // outer radius 0.46, steps 2 and 3 on the inner 0.34, and step 4 starts the next
                // tooth at 45 degrees. The joins between the radii form the sloping flanks.
                for (int i = 0; i < teeth * 4; ++i) {
                    const double a = i * M_PI * 2 / (teeth * 4);
                    const double r = (i % 4 == 0 || i % 4 == 1) ? 0.46 : 0.34;
                    const double x = r * std::cos(a), y = r * std::sin(a);
                    if (i == 0)
                        cairo_move_to(c, x, y);
                    else
                        cairo_line_to(c, x, y);
                }
                cairo_close_path(c);
            });
            p.detail([](cairo_t* c) { circle(c, 0, 0, 0.14); }, {0, 0, 0, 0.35});
            break;
        case Icon::ThumbsUp:
            p.shape([](cairo_t* c) {
                // The cuff ends at x = -0.24 and the hand starts at -0.18. The two rims, 0.03
                // each, just fill that 0.06 gap and separate the parts with a dark line.
                rect(c, -0.44, -0.04, 0.2, 0.46, 0.05);
                cairo_move_to(c, -0.18, -0.04);
                cairo_line_to(c, 0.0, -0.3);
                cairo_curve_to(c, 0.02, -0.5, 0.2, -0.48, 0.14, -0.28);
                cairo_line_to(c, 0.1, -0.1);
                cairo_line_to(c, 0.36, -0.1);
                cairo_curve_to(c, 0.48, -0.1, 0.48, 0.02, 0.42, 0.06);
                cairo_curve_to(c, 0.48, 0.12, 0.44, 0.2, 0.38, 0.22);
                cairo_curve_to(c, 0.42, 0.28, 0.38, 0.36, 0.32, 0.36);
                cairo_curve_to(c, 0.34, 0.42, 0.3, 0.44, 0.24, 0.44);
                cairo_line_to(c, -0.18, 0.42);
                cairo_close_path(c);
            });
            break;
        case Icon::SpeakerOn:
        case Icon::SpeakerOff:
            // Both speaker icons share this cone; what differs is drawn to its right.
            p.shape([](cairo_t* c) {
                cairo_move_to(c, -0.44, -0.14);
                cairo_line_to(c, -0.26, -0.14);
                cairo_line_to(c, -0.02, -0.38);
                cairo_line_to(c, -0.02, 0.38);
                cairo_line_to(c, -0.26, 0.14);
                cairo_line_to(c, -0.44, 0.14);
                cairo_close_path(c);
            });
            if (icon == Icon::SpeakerOn) {
                // The waves are arcs around one centre, opening 0.8 radians, about 46 degrees,
                // above and below the horizontal.
                p.line([](cairo_t* c) { cairo_arc(c, 0.02, 0, 0.2, -0.8, 0.8); }, 0.07);
                p.line(
                    [](cairo_t* c) {
                        cairo_new_sub_path(c);
                        cairo_arc(c, 0.02, 0, 0.38, -0.8, 0.8);
                    },
                    0.07);
            } else {
                // The cross is centred on x = 0.27, in the space the waves take in the other icon.
                p.line(
                    [](cairo_t* c) {
                        cairo_move_to(c, 0.12, -0.16);
                        cairo_line_to(c, 0.42, 0.16);
                        cairo_move_to(c, 0.42, -0.16);
                        cairo_line_to(c, 0.12, 0.16);
                    },
                    0.09);
            }
            break;
        case Icon::Close:
            // Both diagonals go into one path and one stroke, so a translucent colour does not
            // darken twice where they cross.
            p.line(
                [](cairo_t* c) {
                    cairo_move_to(c, -0.3, -0.3);
                    cairo_line_to(c, 0.3, 0.3);
                    cairo_move_to(c, 0.3, -0.3);
                    cairo_line_to(c, -0.3, 0.3);
                },
                0.16);
            break;
        case Icon::Replay:
            // The arc spans 4.6 radians, about 264 degrees, and leaves the gap at the top.
            p.line([](cairo_t* c) { cairo_arc(c, 0, 0.04, 0.32, -0.6, 4.0); }, 0.12);
            p.shape([](cairo_t* c) {
                // Repeats the start angle of the arc above, just as the 0.32 and 0.04 below repeat
                // its radius and centre. Change them together, or the head comes away from the
                // arc.
                const double a = -0.6;
                arrowHead(c, 0.32 * std::cos(a) + 0.02, 0.04 + 0.32 * std::sin(a) + 0.02,
                          a + M_PI / 2 + 0.3, 0.2);
            });
            break;
        case Icon::Camera:
            p.shape([](cairo_t* c) {
                rect(c, -0.46, -0.22, 0.92, 0.6, 0.1);
                // The hump reaches down to y = -0.18, 0.04 into the body, so the two join without
                // a seam.
                rect(c, -0.16, -0.36, 0.32, 0.18, 0.05);
            });
            p.detail([](cairo_t* c) { circle(c, 0, 0.08, 0.19); }, {0, 0, 0, 0.4});
            // Must follow the darker disc: it puts the glyph colour back in the middle and leaves
            // a ring 0.08 wide.
            p.shape([](cairo_t* c) { circle(c, 0, 0.08, 0.11); });
            break;
        case Icon::Gallery:
            p.shape([](cairo_t* c) { rect(c, -0.46, -0.36, 0.92, 0.72, 0.08); });
            // Darkens the inside and leaves a frame 0.08 wide on every side.
            p.detail([](cairo_t* c) { rect(c, -0.38, -0.28, 0.76, 0.56, 0.04); }, {0, 0, 0, 0.4});
            // The hills and the sun come after the dark panel, otherwise it would tint them too.
            p.shape([](cairo_t* c) {
                cairo_move_to(c, -0.34, 0.24);
                cairo_line_to(c, -0.12, -0.04);
                cairo_line_to(c, 0.02, 0.12);
                cairo_line_to(c, 0.14, 0.0);
                cairo_line_to(c, 0.34, 0.24);
                cairo_close_path(c);
                circle(c, 0.18, -0.14, 0.07);
            });
            break;
        case Icon::Send:
            p.shape([](cairo_t* c) {
                cairo_move_to(c, -0.44, -0.06);
                cairo_line_to(c, 0.44, -0.36);
                cairo_line_to(c, 0.14, 0.42);
                // This last corner is pulled inside the line between its neighbours, which cuts
                // the fold into the dart.
                cairo_line_to(c, 0.02, 0.1);
                cairo_close_path(c);
            });
            break;
        case Icon::Play:
            p.shape([](cairo_t* c) {
                // The triangle's box is centred at x = 0.06, not 0. Its weight lies towards the
                // left edge, so this brings the centroid to about -0.05 instead of -0.11.
                cairo_move_to(c, -0.26, -0.38);
                cairo_line_to(c, 0.38, 0);
                cairo_line_to(c, -0.26, 0.38);
                cairo_close_path(c);
            });
            break;
        case Icon::Bell:
            p.shape([](cairo_t* c) {
                cairo_move_to(c, -0.36, 0.24);
                cairo_curve_to(c, -0.24, 0.1, -0.3, -0.34, 0, -0.36);
                cairo_curve_to(c, 0.3, -0.34, 0.24, 0.1, 0.36, 0.24);
                cairo_close_path(c);
                // The clapper's top touches the bell's lower edge: 0.33 - 0.09 = 0.24. The knob
                // overlaps the crown by about 0.03.
                circle(c, 0, 0.33, 0.09);
                circle(c, 0, -0.39, 0.06);
            });
            break;
        case Icon::Logout:
            p.line(
                [](cairo_t* c) {
                    // The frame is left open on the right, where the arrow passes out.
                    cairo_move_to(c, 0.05, -0.38);
                    cairo_line_to(c, -0.38, -0.38);
                    cairo_line_to(c, -0.38, 0.38);
                    cairo_line_to(c, 0.05, 0.38);
                },
                0.1);
            p.line(
                [](cairo_t* c) {
                    cairo_move_to(c, -0.12, 0);
                    cairo_line_to(c, 0.3, 0);
                },
                0.12);
            // Drawn over the shaft: the back corners lie near x = 0.23, so the shaft's round end,
            // which reaches 0.36, disappears inside the head.
            p.shape([](cairo_t* c) { arrowHead(c, 0.36, 0, 0, 0.18); });
            break;
        case Icon::Facebook:
            p.shape([](cairo_t* c) {
                cairo_move_to(c, -0.04, 0.46);
                cairo_line_to(c, -0.04, 0.02);
                cairo_line_to(c, -0.18, 0.02);
                cairo_line_to(c, -0.18, -0.12);
                cairo_line_to(c, -0.04, -0.12);
                cairo_line_to(c, -0.04, -0.22);
                cairo_curve_to(c, -0.04, -0.4, 0.06, -0.46, 0.22, -0.46);
                cairo_line_to(c, 0.22, -0.32);
                cairo_curve_to(c, 0.14, -0.32, 0.11, -0.3, 0.11, -0.22);
                cairo_line_to(c, 0.11, -0.12);
                cairo_line_to(c, 0.22, -0.12);
                cairo_line_to(c, 0.2, 0.02);
                cairo_line_to(c, 0.11, 0.02);
                cairo_line_to(c, 0.11, 0.46);
                cairo_close_path(c);
            });
            break;
        case Icon::ArrowLeft:
        case Icon::ArrowRight:
            p.shape([icon](cairo_t* c) {
                // The sign mirrors every x, so one outline serves both directions: the tip lies at
                // -0.4 for left and 0.4 for right.
                const double s = icon == Icon::ArrowLeft ? -1 : 1;
                cairo_move_to(c, s * 0.4, 0);
                cairo_line_to(c, s * -0.1, -0.42);
                cairo_line_to(c, s * -0.1, -0.18);
                cairo_line_to(c, s * -0.4, -0.18);
                cairo_line_to(c, s * -0.4, 0.18);
                cairo_line_to(c, s * -0.1, 0.18);
                cairo_line_to(c, s * -0.1, 0.42);
                cairo_close_path(c);
            });
            break;
        case Icon::Tick:
            p.line(
                [](cairo_t* c) {
                    cairo_move_to(c, -0.32, 0.02);
                    cairo_line_to(c, -0.08, 0.26);
                    cairo_line_to(c, 0.34, -0.26);
                },
                0.16);
            break;
        case Icon::Users:
            // The figure behind comes first. All rims are painted before any fill, so where the
            // shoulders overlap the two bodies merge in one colour, with no rim between them.
            p.shape([](cairo_t* c) {
                circle(c, 0.16, -0.2, 0.14);
                cairo_move_to(c, -0.08, 0.34);
                cairo_curve_to(c, -0.08, 0.02, 0.4, 0.02, 0.4, 0.34);
                cairo_close_path(c);
            });
            p.shape([](cairo_t* c) {
                circle(c, -0.16, -0.12, 0.16);
                cairo_move_to(c, -0.46, 0.44);
                cairo_curve_to(c, -0.46, 0.08, 0.14, 0.08, 0.14, 0.44);
                cairo_close_path(c);
            });
            break;
        case Icon::Globe:
            p.shape([](cairo_t* c) { circle(c, 0, 0, 0.44); });
            // The grid consists of strokes, while detail() can only fill, so this draws on the
            // context directly and has to skip the rim pass itself.
            if (!p.rimPass()) {
                cairo_t* c = p.cr();
                cairo_new_path(c);
                cairo_save(c);
                // Squeezes the circle into a meridian ellipse, 0.45 x 0.44 = 0.198 to each side.
                // The restore comes before the stroke, so the line keeps an even width instead of
                // being squeezed as well.
                cairo_scale(c, 0.45, 1);
                cairo_new_sub_path(c);
                cairo_arc(c, 0, 0, 0.44, 0, 2 * M_PI);
                cairo_restore(c);
                cairo_move_to(c, -0.44, 0);
                cairo_line_to(c, 0.44, 0);
                cairo_move_to(c, 0, -0.44);
                cairo_line_to(c, 0, 0.44);
                // At y = 0.22 the globe's half-width is sqrt(0.44² - 0.22²), about 0.38, so the
                // parallels end at its edge. A new radius needs new end points.
                cairo_move_to(c, -0.38, -0.22);
                cairo_line_to(c, 0.38, -0.22);
                cairo_move_to(c, -0.38, 0.22);
                cairo_line_to(c, 0.38, 0.22);
                cairo_set_source_rgba(c, 0, 0, 0, 0.3);
                cairo_set_line_width(c, 0.05);
                cairo_stroke(c);
            }
            break;
        case Icon::Computer:
            p.shape([](cairo_t* c) {
                rect(c, -0.46, -0.4, 0.92, 0.6, 0.08);
                // The neck starts at the case's lower edge, y = 0.2, and runs 0.02 into the foot,
                // which begins at 0.34.
                cairo_move_to(c, -0.1, 0.2);
                cairo_line_to(c, 0.1, 0.2);
                cairo_line_to(c, 0.16, 0.36);
                cairo_line_to(c, -0.16, 0.36);
                cairo_close_path(c);
                rect(c, -0.28, 0.34, 0.56, 0.1, 0.04);
            });
            p.detail([](cairo_t* c) { rect(c, -0.38, -0.32, 0.76, 0.44, 0.04); },
                     {0.1, 0.1, 0.2, 0.55});
            // These discs must follow the dark screen in order to stand out on it in the glyph
            // colour.
            p.shape([](cairo_t* c) {
                circle(c, -0.14, -0.1, 0.06);
                circle(c, 0.14, -0.1, 0.06);
            });
            break;
        case Icon::Phone:
            p.shape([](cairo_t* c) { rect(c, -0.26, -0.46, 0.52, 0.92, 0.1); });
            p.detail([](cairo_t* c) { rect(c, -0.19, -0.36, 0.38, 0.66, 0.03); },
                     {0.1, 0.1, 0.2, 0.55});
            p.shape([](cairo_t* c) { circle(c, 0, 0.39, 0.04); });
            break;
        case Icon::Video:
            p.shape([](cairo_t* c) {
                // The body ends at x = 0.16 and the lens starts at 0.2. Their rims overlap in that
                // gap, but one stroke paints both, so the overlap is no darker.
                rect(c, -0.46, -0.26, 0.62, 0.52, 0.1);
                cairo_move_to(c, 0.2, -0.06);
                cairo_line_to(c, 0.46, -0.24);
                cairo_line_to(c, 0.46, 0.24);
                cairo_line_to(c, 0.2, 0.06);
                cairo_close_path(c);
            });
            break;
        case Icon::Plus:
            // A single path again, so the crossing is painted once.
            p.line(
                [](cairo_t* c) {
                    cairo_move_to(c, -0.32, 0);
                    cairo_line_to(c, 0.32, 0);
                    cairo_move_to(c, 0, -0.32);
                    cairo_line_to(c, 0, 0.32);
                },
                0.16);
            break;
        case Icon::Info:
            p.shape([](cairo_t* c) {
                // The dot ends at y = -0.2 and the stem starts at -0.12; after both rims a gap of
                // 0.02 stays open.
                circle(c, 0, -0.3, 0.1);
                rect(c, -0.09, -0.12, 0.18, 0.52, 0.05);
            });
            break;
        case Icon::Gamepad:
            p.shape([](cairo_t* c) {
                rect(c, -0.46, -0.2, 0.92, 0.44, 0.2);
                // The grips reach y = 0.32, below the body's edge at 0.24.
                circle(c, -0.28, 0.16, 0.16);
                circle(c, 0.28, 0.16, 0.16);
            });
            p.detail(
                [](cairo_t* c) {
                    // The two bars share the centre (-0.25, -0.01) and form a cross. Filling all
                    // the controls in one path keeps the overlap as dark as the rest.
                    rect(c, -0.34, -0.04, 0.18, 0.06, 0.01);
                    rect(c, -0.28, -0.1, 0.06, 0.18, 0.01);
                    circle(c, 0.22, -0.02, 0.05);
                    circle(c, 0.32, 0.06, 0.05);
                },
                {0, 0, 0, 0.45});
            break;
    }
}

}  // namespace

// `cx` and `cy` give the icon's centre, and `size` is the side of its box. `size` must not be
// zero, since cairo rejects a scale that cannot be inverted and puts the context into an error
// state. Any path pending on the context is lost.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Colour fill) {
    const Colour rim{0, 0, 0, 0.28};
    cairo_save(cr);
    // Translate before scaling, or the centre would be multiplied by the size as well. With centre
    // 50 and size 100, x = -0.5 lands on 0 and x = 0.46 on 96. Line widths scale the same way, so
    // the 0.03 rim becomes 3.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    // A soft drop under the glyph, then its rim, then the glyph itself.
    softShadowOf(cr, {-0.5, -0.5, 1, 1},
                 [&](cairo_t* c) {
                     // Not a rim pass, so shapes are filled in solid black and the rim width of 0
                     // is never used.
                     Pen shadowPen(c, {0, 0, 0, 1}, {0, 0, 0, 1}, 0.0, false);
                     glyph(shadowPen, icon);
                 },
                 {std::max(1.5, size * 0.03), 0, std::max(1.0, size * 0.03), {0, 0, 0, 0.3}});
    // Pass 0 lays down every rim and pass 1 every fill. Finishing part by part instead would put
    // the rims of later parts on top of earlier fills.
    for (int pass = 0; pass < 2; ++pass) {
        Pen pen(cr, fill, rim, 0.03, pass == 0);
        glyph(pen, icon);
    }
    cairo_restore(cr);
}

}  // namespace artgen
