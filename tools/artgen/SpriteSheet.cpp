/*
 * Packs a set of pictures into one texture atlas and writes the property list that says where each
 * frame lies. packSheet orders the frames by height, tries power-of-two widths until the packed
 * height is no greater than the width, then copies the pictures and emits the XML. Placements are
 * stored by the frame's input index, so the sorted order affects the layout but not the order of
 * the entries.
 */
#include "tools/artgen/SpriteSheet.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace artgen {
namespace {

// Clear pixels around a frame keep texture filtering at its edge from picking up a neighbour.
constexpr int kPadding = 2;

struct Placement {
    int x, y;
};

int nextPowerOfTwo(int v) {
    // A power of two is returned unchanged: 64 stays 64, 65 becomes 128, and anything up to 1
    // gives 1.
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Shelf packing in the given width, tallest frames first; returns the height used.
int pack(const std::vector<SheetFrame>& frames, const std::vector<size_t>& order, int width,
         std::vector<Placement>& out) {
    out.assign(frames.size(), {0, 0});
    int x = kPadding, y = kPadding, shelf = 0;
    for (size_t i : order) {
        const int w = frames[i].picture.width(), h = frames[i].picture.height();
        // Opens a new shelf when the frame and its right padding don't fit. At width 64, two
        // frames 30 wide start at 2 and 34, and 34 + 30 + 2 = 66 sends the second one down.
        if (x + w + kPadding > width) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        out[i] = {x, y};
        x += w + kPadding;
        shelf = std::max(shelf, h);
    }
    // Counts the open shelf and the bottom padding. With no frames this is 4.
    return y + shelf + kPadding;
}

std::string escapeXml(std::string_view s) {
    std::string out;
    for (char c : s) {
        // These three are enough for element text, and the result isn't used inside attributes.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

PackedSheet packSheet(std::string_view textureFileName, std::vector<SheetFrame> frames) {
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps frames of equal height in input order, so the same input gives the same
    // layout.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return frames[a].picture.height() > frames[b].picture.height();
    });
    int widest = 1;
    // pack doesn't check for a frame wider than the atlas, so the starting width has to hold the
    // widest one with padding on both sides.
    for (const SheetFrame& f : frames) widest = std::max(widest, f.picture.width() + 2 * kPadding);
    // The smallest square-ish power-of-two atlas that holds everything.
    std::vector<Placement> places;
    int width = nextPowerOfTwo(std::max(64, widest));
    int height = nextPowerOfTwo(pack(frames, order, width, places));
    // A 64-wide try that needs 100 rows rounds up to 128, so it is packed again at 128. Each try
    // overwrites places, which therefore match the final width.
    while (height > width) {
        width *= 2;
        height = nextPowerOfTwo(pack(frames, order, width, places));
    }

    Canvas atlas(width, height);
    cairo_t* cr = atlas.cr();
    for (size_t i = 0; i < frames.size(); ++i) {
        cairo_set_source_surface(cr, frames[i].picture.surface(), places[i].x, places[i].y);
        cairo_paint(cr);
    }

    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          << "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        const int w = frames[i].picture.width(), h = frames[i].picture.height();
        // Frames are stored whole and upright, so the offset is zero and the source size equals
        // the frame size.
        plist << "<key>" << escapeXml(frames[i].name) << "</key>\n<dict>\n"
              << "<key>frame</key><string>{{" << places[i].x << "," << places[i].y << "},{" << w
              << "," << h << "}}</string>\n"
              << "<key>offset</key><string>{0,0}</string>\n"
              << "<key>rotated</key><false/>\n"
              << "<key>sourceSize</key><string>{" << w << "," << h << "}</string>\n"
              << "</dict>\n";
    }
    plist << "</dict>\n<key>metadata</key>\n<dict>\n"
          << "<key>format</key><integer>2</integer>\n"
          << "<key>textureFileName</key><string>" << escapeXml(textureFileName) << "</string>\n"
          << "<key>size</key><string>{" << width << "," << height << "}</string>\n"
          << "</dict>\n</dict>\n</plist>\n";
    return {std::move(atlas), plist.str()};
}

}  // namespace artgen
