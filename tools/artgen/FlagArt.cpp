/*
 * Paints small country flags, looked up by two-letter code. A painter draws in cloth coordinates,
 * with (0, 0) at the top left and 44 x 28 to fill, and cloth supplies the shadow, rounded clip,
 * sheen and edge round it. Codes without a painter become a plain card showing their letters, so
 * drawFlag gives a picture for unknown codes too. Painters rely on paint order: a later shape
 * covers an earlier one, and whatever overshoots the cloth is clipped.
 */
#include "tools/artgen/FlagArt.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Text.h"

namespace artgen {
namespace {

using namespace palette;

constexpr int kW = 48, kH = 32;
constexpr double kFw = 44, kFh = 28;  // the cloth, inside a 2 px margin

using Painter = std::function<void(cairo_t*)>;

// Clears any path left by earlier drawing, which would otherwise be filled too.
void fillRect(cairo_t* cr, double x, double y, double w, double h, Colour c) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, c);
    cairo_fill(cr);
}

// Without weights the stripes are equal. With {1, 2, 1} the shares are 1/4, 1/2 and 1/4, or 7, 14
// and 7 px. When weights are given there must be one for each colour.
void hStripes(cairo_t* cr, std::initializer_list<Colour> colours,
              std::initializer_list<double> weights = {}) {
    double total = 0;
    for (double w : weights) total += w;
    double y = 0;
    size_t i = 0;
    for (Colour c : colours) {
        const double share = weights.size() ? *(weights.begin() + i) / total : 1.0 / colours.size();
        // The extra half pixel hides the seam; the next stripe paints over it, and the clip cuts
        // it off after the last.
        fillRect(cr, 0, y, kFw, kFh * share + 0.5, c);
        y += kFh * share;
        ++i;
    }
}

// The same scheme from left to right: weights {2, 3} give 17.6 and 26.4 px.
void vStripes(cairo_t* cr, std::initializer_list<Colour> colours,
              std::initializer_list<double> weights = {}) {
    double total = 0;
    for (double w : weights) total += w;
    double x = 0;
    size_t i = 0;
    for (Colour c : colours) {
        const double share = weights.size() ? *(weights.begin() + i) / total : 1.0 / colours.size();
        fillRect(cr, x, 0, kFw * share + 0.5, kFh, c);
        x += kFw * share;
        ++i;
    }
}

void star(cairo_t* cr, double cx, double cy, double r, Colour c, int points = 5) {
    cairo_new_path(cr);
    // Five-pointed stars get sharper points than the others: the inner radius is 0.4 of the outer
    // instead of 0.5.
    starPath(cr, cx, cy, r, r * (points == 5 ? 0.4 : 0.5), points);
    setColour(cr, c);
    cairo_fill(cr);
}

void disc(cairo_t* cr, double cx, double cy, double r, Colour c) {
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    setColour(cr, c);
    cairo_fill(cr);
}

// The second disc covers part of the first rather than cutting it out, so bg must be the colour
// already behind it. A positive shift opens the crescent to the right, a negative one to the left.
void crescent(cairo_t* cr, double cx, double cy, double r, double shift, Colour c, Colour bg) {
    disc(cr, cx, cy, r, c);
    disc(cr, cx + shift, cy, r * 0.8, bg);
}

// The upright is centred 16 px from the left by default. Two calls, wide then narrow, give a
// bordered cross.
void nordicCross(cairo_t* cr, Colour c, double width, double at = 16.0 / 44.0) {
    fillRect(cr, kFw * at - width / 2, 0, width, kFh, c);
    fillRect(cr, 0, kFh / 2 - width / 2, kFw, width, c);
}

// The union flag filling w x h at the origin.
void unionFlag(cairo_t* cr, double w, double h) {
    // Sizes follow h, so the same code serves the full flag and the corner of a larger one.
    // Diagonals come first because the upright cross must cover their middle.
    const Colour blue = rgb(1, 33, 105), red = rgb(200, 16, 46);
    fillRect(cr, 0, 0, w, h, blue);
    cairo_save(cr);
    // The diagonals' square line ends stick out past the corners. Without this clip they would
    // spill onto the field when the flag fills only a quarter.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, h);
    cairo_move_to(cr, w, 0);
    cairo_line_to(cr, 0, h);
    setColour(cr, kWhite);
    cairo_set_line_width(cr, h * 0.2);
    cairo_stroke(cr);
    // Stroking used up the path, so the diagonals are laid out again for the red. At h 28 the
    // white is 5.6 wide and the red 1.96.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, h);
    cairo_move_to(cr, w, 0);
    cairo_line_to(cr, 0, h);
    setColour(cr, red);
    cairo_set_line_width(cr, h * 0.07);
    cairo_stroke(cr);
    cairo_restore(cr);
    // White bars first, then narrower red ones: at h 28 they are 9.33 and 5.6, leaving about 1.9
    // px of white on each side.
    fillRect(cr, w / 2 - h / 6, 0, h / 3, h, kWhite);
    fillRect(cr, 0, h / 3, w, h / 3, kWhite);
    fillRect(cr, w / 2 - h / 10, 0, h / 5, h, red);
    fillRect(cr, 0, h / 2 - h / 10, w, h / 5, red);
}

void indiaWheel(cairo_t* cr) {
    const Colour navy = rgb(0, 0, 128);
    cairo_new_path(cr);
    circle(cr, kFw / 2, kFh / 2, 4.2);
    setColour(cr, navy);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Twelve spokes, 30 degrees apart, collected in one path and stroked together in the navy set
    // above.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        cairo_move_to(cr, kFw / 2, kFh / 2);
        cairo_line_to(cr, kFw / 2 + 4 * std::cos(a), kFh / 2 + 4 * std::sin(a));
    }
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

// The table is built once and kept, so views of its keys stay valid. std::less<> lets find take a
// string_view without making a string, and the map's order makes the codes alphabetical.
const std::map<std::string, Painter, std::less<>>& painters() {
    static const std::map<std::string, Painter, std::less<>> table = {
        {"in",
         [](cairo_t* cr) {
             hStripes(cr, {rgb(255, 153, 51), kWhite, rgb(19, 136, 8)});
             indiaWheel(cr);
         }},
        {"us",
         [](cairo_t* cr) {
             // Even stripes are red, so the first and last of the 13 are too. The extra 0.3 px
             // closes the seams.
             for (int i = 0; i < 13; ++i)
                 fillRect(cr, 0, i * kFh / 13, kFw, kFh / 13 + 0.3,
                          i % 2 ? kWhite : rgb(178, 34, 52));
             // 7/13 of the height makes the blue corner end exactly where the seventh stripe does.
             fillRect(cr, 0, 0, kFw * 0.42, kFh * 7 / 13, rgb(60, 59, 110));
             // Stars are reduced to discs of 0.75 px radius, with odd rows moved right by 1.2 px
             // to stagger them.
             for (int r = 0; r < 4; ++r)
                 for (int c = 0; c < 5; ++c)
                     disc(cr, 2.2 + c * 3.6 + (r % 2) * 1.2, 2.1 + r * 3.5, 0.75, kWhite);
         }},
        {"gb", [](cairo_t* cr) { unionFlag(cr, kFw, kFh); }},
        {"au",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(0, 0, 139));
             // Fills from the origin, so half sizes put it in the top left quarter, 22 x 14 px.
             unionFlag(cr, kFw / 2, kFh / 2);
             star(cr, kFw * 0.25, kFh * 0.75, 3.8, kWhite, 7);
             // Positions are fractions of the cloth: 0.75 and 0.8 give (33, 22.4).
             const double stars[5][2] = {
                 {0.75, 0.8}, {0.62, 0.45}, {0.75, 0.17}, {0.88, 0.38}, {0.8, 0.55}};
             for (const auto& s : stars) star(cr, kFw * s[0], kFh * s[1], 1.9, kWhite, 7);
         }},
        {"nz",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(1, 33, 105));
             unionFlag(cr, kFw / 2, kFh / 2);
             const double stars[4][2] = {{0.75, 0.82}, {0.63, 0.42}, {0.76, 0.18}, {0.88, 0.38}};
             // The smaller red star over the white one leaves a white border.
             for (const auto& s : stars) {
                 star(cr, kFw * s[0], kFh * s[1], 2.6, kWhite);
                 star(cr, kFw * s[0], kFh * s[1], 1.8, rgb(200, 16, 46));
             }
         }},
        {"ca",
         [](cairo_t* cr) {
             const Colour red = rgb(216, 6, 33);
             // Weights 1, 2, 1 make the bands 11, 22 and 11 px wide.
             vStripes(cr, {red, kWhite, red}, {1, 2, 1});
             cairo_new_path(cr);
             // The leaf is simplified to a seven-pointed star, and the thin rectangle below adds
             // its stem.
             starPath(cr, kFw / 2, kFh / 2 - 0.5, 8.5, 4, 7);
             setColour(cr, red);
             cairo_fill(cr);
             fillRect(cr, kFw / 2 - 0.6, kFh / 2 + 3, 1.2, 5, red);
         }},
        {"de",
         [](cairo_t* cr) {
             hStripes(cr, {kBlack, rgb(221, 0, 0), rgb(255, 206, 0)});
         }},
        {"fr",
         [](cairo_t* cr) {
             vStripes(cr, {rgb(0, 85, 164), kWhite, rgb(239, 65, 53)});
         }},
        {"it",
         [](cairo_t* cr) {
             vStripes(cr, {rgb(0, 146, 70), kWhite, rgb(206, 43, 55)});
         }},
        {"ie",
         [](cairo_t* cr) {
             vStripes(cr, {rgb(22, 155, 98), kWhite, rgb(255, 136, 62)});
         }},
        {"be",
         [](cairo_t* cr) {
             vStripes(cr, {kBlack, rgb(253, 218, 36), rgb(239, 51, 64)});
         }},
        {"ng",
         [](cairo_t* cr) {
             vStripes(cr, {rgb(0, 135, 81), kWhite, rgb(0, 135, 81)});
         }},
        {"nl",
         [](cairo_t* cr) {
             hStripes(cr, {rgb(174, 28, 40), kWhite, rgb(33, 70, 139)});
         }},
        {"ru",
         [](cairo_t* cr) {
             hStripes(cr, {kWhite, rgb(0, 57, 166), rgb(213, 43, 30)});
         }},
        {"pl",
         [](cairo_t* cr) {
             hStripes(cr, {kWhite, rgb(220, 20, 60)});
         }},
        {"ua",
         [](cairo_t* cr) {
             hStripes(cr, {rgb(0, 87, 183), rgb(255, 215, 0)});
         }},
        {"id",
         [](cairo_t* cr) {
             hStripes(cr, {rgb(206, 17, 38), kWhite});
         }},
        {"es",
         [](cairo_t* cr) {
             hStripes(cr, {rgb(170, 21, 27), rgb(241, 191, 0), rgb(170, 21, 27)}, {1, 2, 1});
         }},
        {"pt",
         [](cairo_t* cr) {
             vStripes(cr, {rgb(0, 102, 0), rgb(255, 0, 0)}, {2, 3});
             // 0.4 of the width is 17.6 px, exactly where the two bands meet. The smaller red disc
             // turns the yellow one into a ring.
             disc(cr, kFw * 0.4, kFh / 2, 5, rgb(255, 204, 0));
             disc(cr, kFw * 0.4, kFh / 2, 3, rgb(255, 0, 0));
         }},
        {"th",
         [](cairo_t* cr) {
             const Colour red = rgb(165, 25, 49), blue = rgb(45, 42, 74);
             // The weights add up to 6, so the blue band is 9.33 px high and the others 4.67.
             hStripes(cr, {red, kWhite, blue, kWhite, red}, {1, 1, 2, 1, 1});
         }},
        {"gh",
         [](cairo_t* cr) {
             hStripes(cr, {rgb(206, 17, 38), rgb(252, 209, 22), rgb(0, 107, 63)});
             star(cr, kFw / 2, kFh / 2 + 0.5, 4.5, kBlack);
         }},
        {"se",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(0, 106, 167));
             nordicCross(cr, rgb(254, 204, 0), 5);
         }},
        {"no",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(186, 12, 47));
             // White at 7 px, then blue at 3.5, leaves 1.75 px of white on each side.
             nordicCross(cr, kWhite, 7);
             nordicCross(cr, rgb(0, 32, 91), 3.5);
         }},
        {"dk",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(200, 16, 46));
             nordicCross(cr, kWhite, 4.5);
         }},
        {"ch",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(218, 41, 28));
             // Two 17 x 5 bars share one centre, so the cross has equal arms.
             fillRect(cr, kFw / 2 - 2.5, kFh / 2 - 8.5, 5, 17, kWhite);
             fillRect(cr, kFw / 2 - 8.5, kFh / 2 - 2.5, 17, 5, kWhite);
         }},
        {"jp",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, kWhite);
             disc(cr, kFw / 2, kFh / 2, kFh * 0.3, rgb(188, 0, 45));
         }},
        {"bd",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(0, 106, 78));
             // Set slightly left of the middle, at x 19.8 instead of 22.
             disc(cr, kFw * 0.45, kFh / 2, kFh * 0.32, rgb(244, 42, 65));
         }},
        {"kr",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, kWhite);
             const double cx = kFw / 2, cy = kFh / 2, r = 6.5;
             cairo_new_path(cr);
             // With y down, the angles from pi to 2 pi are the upper half, so red is above and
             // blue below.
             cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
             setColour(cr, rgb(205, 46, 58));
             cairo_fill(cr);
             cairo_new_path(cr);
             cairo_arc(cr, cx, cy, r, 0, M_PI);
             setColour(cr, rgb(0, 71, 160));
             cairo_fill(cr);
             // These half-size discs bend the straight border into an S: red bulges down on the
             // left and blue up on the right.
             disc(cr, cx - r / 2, cy, r / 2, rgb(205, 46, 58));
             disc(cr, cx + r / 2, cy, r / 2, rgb(0, 71, 160));
             // Each row is x, y and a tilt in radians; opposite corners share the same tilt.
             const double corners[4][3] = {
                 {7, 6, 0.6}, {kFw - 7, 6, -0.6}, {7, kFh - 6, -0.6}, {kFw - 7, kFh - 6, 0.6}};
             for (const auto& k : corners) {
                 cairo_save(cr);
                 cairo_translate(cr, k[0], k[1]);
                 cairo_rotate(cr, k[2]);
                 // Three bars 1.2 px thick and 2 px apart, centred on the moved origin so they
                 // turn as one group.
                 for (int i = -1; i <= 1; ++i) fillRect(cr, -3.5, i * 2 - 0.6, 7, 1.2, kBlack);
                 cairo_restore(cr);
             }
         }},
        {"cn",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(238, 28, 37));
             const Colour gold = rgb(255, 255, 0);
             star(cr, 8, 8, 4.8, gold);
             // Small stars stand in an arc to the right of the large one, in cloth pixels rather
             // than fractions.
             const double small[4][2] = {{15, 3.5}, {18, 7}, {18, 11.5}, {15, 15}};
             for (const auto& s : small) star(cr, s[0], s[1], 1.6, gold);
         }},
        {"vn",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(218, 37, 29));
             star(cr, kFw / 2, kFh / 2 + 0.8, 8, rgb(255, 255, 0));
         }},
        {"tr",
         [](cairo_t* cr) {
             const Colour red = rgb(227, 10, 23);
             fillRect(cr, 0, 0, kFw, kFh, red);
             // The red disc has radius 6.4 and ends at x 25.6, just past the white one's 25, so
             // the crescent opens to the right.
             crescent(cr, 17, kFh / 2, 8, 2.2, kWhite, red);
             cairo_save(cr);
             // Moving the origin to the star's centre first makes it turn in place.
             cairo_translate(cr, 27, kFh / 2);
             cairo_rotate(cr, -M_PI / 2);
             star(cr, 0, 0, 3.5, kWhite);
             cairo_restore(cr);
         }},
        {"pk",
         [](cairo_t* cr) {
             const Colour green = rgb(1, 65, 28);
             // Shares of 1/4 and 3/4 put the border at x 11.
             vStripes(cr, {kWhite, green}, {1, 3});
             // The negative shift opens the crescent to the left. The star comes afterwards
             // because the covering green disc reaches into its place.
             crescent(cr, 27, kFh / 2 + 1, 7, -2.5, kWhite, green);
             star(cr, 30, kFh / 2 - 3, 2.6, kWhite);
         }},
        {"my",
         [](cairo_t* cr) {
             for (int i = 0; i < 14; ++i)
                 fillRect(cr, 0, i * kFh / 14, kFw, kFh / 14 + 0.3,
                          i % 2 ? kWhite : rgb(204, 0, 1));
             const Colour blue = rgb(1, 0, 102);
             // Eight of the 14 stripes give a corner 16 px high, and the crescent and star sit at
             // its middle, y 8.
             fillRect(cr, 0, 0, kFw / 2, kFh * 8 / 14, blue);
             crescent(cr, 8, kFh * 4 / 14, 5.5, 1.8, rgb(255, 204, 0), blue);
             star(cr, 15, kFh * 4 / 14, 3.4, rgb(255, 204, 0), 7);
         }},
        {"sg",
         [](cairo_t* cr) {
             const Colour red = rgb(239, 51, 64);
             hStripes(cr, {red, kWhite});
             // y 7 is the middle of the red half, which is 14 px high.
             crescent(cr, 9, 7, 5, 2, kWhite, red);
             const double stars[5][2] = {{14, 4}, {17, 6.5}, {16, 10}, {12, 10}, {11, 6.5}};
             for (const auto& s : stars) star(cr, s[0], s[1], 1.2, kWhite);
         }},
        {"ph",
         [](cairo_t* cr) {
             hStripes(cr, {rgb(0, 56, 168), rgb(206, 17, 38)});
             cairo_new_path(cr);
             cairo_move_to(cr, 0, 0);
             // 0.87 of the height is close to the square root of 3 over 2, so the triangle's three
             // sides are about equal.
             cairo_line_to(cr, kFh * 0.87, kFh / 2);
             cairo_line_to(cr, 0, kFh);
             cairo_close_path(cr);
             setColour(cr, kWhite);
             cairo_fill(cr);
             disc(cr, 7.5, kFh / 2, 3, rgb(252, 209, 22));
         }},
        {"br",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(0, 156, 59));
             cairo_new_path(cr);
             // The corners stop 3 px short of the top and bottom and 4 px short of the sides.
             cairo_move_to(cr, kFw / 2, 3);
             cairo_line_to(cr, kFw - 4, kFh / 2);
             cairo_line_to(cr, kFw / 2, kFh - 3);
             cairo_line_to(cr, 4, kFh / 2);
             cairo_close_path(cr);
             setColour(cr, rgb(255, 223, 0));
             cairo_fill(cr);
             disc(cr, kFw / 2, kFh / 2, 6.5, rgb(0, 39, 118));
             cairo_new_path(cr);
             // Negative angles lie above the centre, so this is the top of a circle centred below
             // the disc's middle: an arched band with its highest point at y 13.
             cairo_arc(cr, kFw / 2 - 1, kFh / 2 + 9, 10, -M_PI * 0.78, -M_PI * 0.28);
             setColour(cr, kWhite);
             cairo_set_line_width(cr, 1.2);
             cairo_stroke(cr);
         }},
        {"ar",
         [](cairo_t* cr) {
             const Colour sky = rgb(116, 172, 223);
             hStripes(cr, {sky, kWhite, sky});
             disc(cr, kFw / 2, kFh / 2, 3.2, rgb(246, 180, 14));
         }},
        {"mx",
         [](cairo_t* cr) {
             vStripes(cr, {rgb(0, 104, 71), kWhite, rgb(206, 17, 38)});
             disc(cr, kFw / 2, kFh / 2, 4, rgb(140, 90, 40));
             disc(cr, kFw / 2, kFh / 2 + 1, 2.2, rgb(0, 104, 71));
         }},
        {"ae",
         [](cairo_t* cr) {
             hStripes(cr, {rgb(0, 115, 47), kWhite, kBlack});
             // Drawn over the stripes, it hides their left quarter, 11 px.
             fillRect(cr, 0, 0, kFw / 4, kFh, rgb(255, 0, 0));
         }},
        {"eg",
         [](cairo_t* cr) {
             hStripes(cr, {rgb(206, 17, 38), kWhite, kBlack});
             disc(cr, kFw / 2, kFh / 2, 3, rgb(192, 147, 0));
         }},
        {"sa",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh, rgb(0, 108, 53));
             // The script, suggested by a few strokes, over the sword.
             cairo_new_path(cr);
             // Each move_to starts a separate curve in the same path, so one stroke call draws all
             // four together with the line below.
             for (int i = 0; i < 4; ++i) {
                 cairo_move_to(cr, 12 + i * 6, 9);
                 cairo_curve_to(cr, 14 + i * 6, 13, 16 + i * 6, 7, 17 + i * 6, 12);
             }
             cairo_move_to(cr, 11, 19);
             cairo_line_to(cr, 33, 19);
             setColour(cr, kWhite);
             cairo_set_line_width(cr, 1.3);
             // Caps and widths set by a painter do not leak into the edge, because cloth restores
             // the context after the call.
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             cairo_stroke(cr);
         }},
        {"za",
         [](cairo_t* cr) {
             fillRect(cr, 0, 0, kFw, kFh / 2, rgb(224, 60, 49));
             fillRect(cr, 0, kFh / 2, kFw, kFh / 2, rgb(0, 35, 149));
             // Traces two lines that start in the left corners, meet at 0.42 of the width and run
             // on together to the right edge.
             auto y = [cr](double width, Colour c) {
                 cairo_new_path(cr);
                 cairo_move_to(cr, 0, 0);
                 cairo_line_to(cr, kFw * 0.42, kFh / 2);
                 cairo_line_to(cr, kFw, kFh / 2);
                 cairo_move_to(cr, 0, kFh);
                 cairo_line_to(cr, kFw * 0.42, kFh / 2);
                 setColour(cr, c);
                 cairo_set_line_width(cr, width);
                 cairo_stroke(cr);
             };
             // Wide white, then narrower green, leaves a 2 px white border on both sides of the
             // green.
             y(10, kWhite);
             y(6, rgb(0, 119, 73));
             // The yellow triangle covers the left end of the green shape, and the smaller black
             // one on top leaves a yellow edge.
             cairo_new_path(cr);
             cairo_move_to(cr, 0, 4.5);
             cairo_line_to(cr, kFw * 0.3, kFh / 2);
             cairo_line_to(cr, 0, kFh - 4.5);
             cairo_close_path(cr);
             setColour(cr, rgb(255, 184, 28));
             cairo_fill(cr);
             cairo_new_path(cr);
             cairo_move_to(cr, 0, 7);
             cairo_line_to(cr, kFw * 0.24, kFh / 2);
             cairo_line_to(cr, 0, kFh - 7);
             cairo_close_path(cr);
             setColour(cr, kBlack);
             cairo_fill(cr);
         }},
        {"ke",
         [](cairo_t* cr) {
             // The weights add up to 20, giving wide bands of 8.4 px and white lines of 1.4.
             hStripes(cr, {kBlack, kWhite, rgb(187, 0, 0), kWhite, rgb(0, 102, 0)},
                      {6, 1, 6, 1, 6});
             cairo_new_path(cr);
             cairo_save(cr);
             cairo_translate(cr, kFw / 2, kFh / 2);
             // Scales a unit circle into an ellipse 8 px wide and 18 high. The scale is undone
             // before stroking so the outline has the same width all round.
             cairo_scale(cr, 4, 9);
             circle(cr, 0, 0, 1);
             cairo_restore(cr);
             setColour(cr, rgb(187, 0, 0));
             cairo_fill_preserve(cr);
             setColour(cr, kWhite);
             cairo_set_line_width(cr, 1);
             cairo_stroke(cr);
         }},
    };
    return table;
}

// Flags too detailed for 48 x 32: a clean card in the flag's main colour with the code.
struct Card {
    // Matched exactly against the code given to drawFlag, so it must be lower case like the
    // painters' keys.
    const char* code;
    Colour colour;
};
constexpr Card kCards[] = {
    {"lk", rgb(141, 21, 58)},
    {"np", rgb(0, 56, 147)},
};

// The shadow is drawn before the clip is set, because it has to show outside the cloth. The
// painter then works clipped and moved to the cloth's corner, and the restore puts both back for
// the sheen and edge.
void cloth(Canvas& c, const Painter& paint) {
    cairo_t* cr = c.cr();
    const Rect r{2, 1.5, kFw, kFh};
    softShadow(cr, [&](cairo_t* p) { roundedRect(p, r, 3); }, {1.5, 0, 1, kShadow.withAlpha(0.45)});
    cairo_save(cr);
    roundedRect(cr, r, 3);
    cairo_clip(cr);
    cairo_translate(cr, r.x, r.y);
    paint(cr);
    cairo_restore(cr);
    // A little cloth sheen and a fine edge.
    cairo_new_path(cr);
    // Clipping used up the first outline, so it is built again. The fill keeps it for the edge
    // line.
    roundedRect(cr, r, 3);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(r.x, r.y, r.right(), r.bottom());
    // White fades out from the top left to the middle, then black builds up towards the bottom
    // right.
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(sheen, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 0, 0, 0, 0.12);
    cairo_set_source(cr, sheen);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sheen);
    setColour(cr, kBlack.withAlpha(0.35));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace

const std::vector<std::string_view>& flagCodes() {
    // Painters' codes come first in alphabetical order, then the cards'. The views point at the
    // static table's keys and at literals, so they last as long as the program.
    static const std::vector<std::string_view> codes = [] {
        std::vector<std::string_view> all;
        for (const auto& [code, paint] : painters()) all.push_back(code);
        for (const Card& card : kCards) all.push_back(card.code);
        return all;
    }();
    return codes;
}

// The lookup is case sensitive: "in" finds its painter, while "IN" falls through to the grey card
// with those letters.
Canvas drawFlag(std::string_view code) {
    Canvas c(kW, kH);
    const auto found = painters().find(code);
    if (found != painters().end()) {
        cloth(c, found->second);
        return c;
    }
    // Stays in use when no card matches the code.
    Colour colour = rgb(90, 90, 110);
    for (const Card& card : kCards)
        if (code == card.code) colour = card.colour;
    std::string upper(code);
    // toupper is undefined for negative values, which a plain char can hold, hence the unsigned
    // char step.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The captures are by reference, which works because cloth runs the painter before it returns.
    cloth(c, [&](cairo_t* cr) {
        verticalGradient(cr, 0, kFh, colour.lighter(0.2), colour.darker(0.15));
        // Fills everything inside the current clip, which here is just the rounded cloth.
        cairo_paint(cr);
        TextStyle s;
        s.size = 17;
        s.outlineWidth = 0;
        s.shadow = false;
        drawText(cr, upper, kFw / 2, kFh / 2, s);
    });
    return c;
}

// For use without a code. It takes the same cloth path as the real flags, so size, shadow and edge
// match theirs, with a globe 22 px in size centred on the cloth.
Canvas drawDefaultFlag() {
    Canvas c(kW, kH);
    cloth(c, [](cairo_t* cr) {
        verticalGradient(cr, 0, kFh, rgb(120, 150, 200), rgb(70, 90, 150));
        cairo_paint(cr);
        drawIcon(cr, Icon::Globe, kFw / 2, kFh / 2, 22, kWhite);
    });
    return c;
}

}  // namespace artgen
