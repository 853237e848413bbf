/*
 * Judges a rendered scene by its pixels and reports each result as a gtest assertion with a
 * readable reason. Design points have y pointing up and are mapped to pixel rows counted from the
 * top through the director's visible rectangle. Node checks compare two renders, with the node
 * shown and hidden, while probes compare single pixels with expected colours. check() chains these
 * on one saved frame and stops at the first that fails. Drawing needs an SdlRenderer on the
 * director.
 */
#include "FrameChecks.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/automation/Automation.h"
#include "engine/core/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Node.h"

namespace testsupport {
namespace {

// The largest difference in one channel, alpha ignored: rgb(10, 20, 30) against rgb(12, 50, 30)
// gives 30.
int distance(engine::Color4B a, engine::Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Below this, two pixels are the same colour drawn twice.
constexpr int kSameColour = 16;

std::string nameOf(const engine::Node& node) {
    if (!node.getName().empty()) return node.getName();
    if (!node.getFileName().empty()) return node.getFileName();
    return "an unnamed node";
}

}  // namespace

std::string describe(engine::Color4B colour) {
    std::ostringstream text;
    // The casts make the channels print as numbers, where a byte-sized one would come out as a
    // character.
    text << "rgb(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ")";
    return text.str();
}

FrameChecks::FrameChecks(engine::Director& director) : director_(director) {}

std::optional<engine::FrameImage> FrameChecks::draw() const {
    // The cast also yields null when the director has no renderer at all, so both cases end in
    // nullopt.
    auto* renderer = dynamic_cast<engine::SdlRenderer*>(director_.renderer());
    if (renderer == nullptr) return std::nullopt;
    director_.renderFrame();
    return renderer->readPixels();
}

// With a visible area of 720 by 1280 from the origin and a frame of the same size, design (320,
// 990) is pixel (320, 290). Nothing is clamped here, so the point must lie inside the visible
// area.
engine::Color4B FrameChecks::pixelAt(const engine::FrameImage& frame, engine::Vec2 design) const {
    const engine::Rect area = director_.visibleRect();
    const float x = (design.x - area.minX()) * static_cast<float>(frame.width) / area.width;
    const float y = (area.maxY() - design.y) * static_cast<float>(frame.height) / area.height;
    return frame.at(static_cast<int>(x), static_cast<int>(y));
}

::testing::AssertionResult FrameChecks::notOneColour(const engine::FrameImage& frame) const {
    if (frame.pixels.empty()) return ::testing::AssertionFailure() << "the frame has no pixels";
    const engine::Color4B first = frame.pixels.front();
    // Each pixel is compared with the first one, not with its neighbours, so a slow gradient
    // counts as several colours once it drifts more than kSameColour from that corner.
    for (const engine::Color4B& pixel : frame.pixels) {
        if (distance(pixel, first) > kSameColour) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the whole frame is " << describe(first);
}

::testing::AssertionResult FrameChecks::standsOut(engine::Node& node) const {
    const engine::Rect box = node.worldBoundingBox();
    if (box.width <= 0 || box.height <= 0) {
        return ::testing::AssertionFailure()
               << nameOf(node) << " has no size (is its picture missing?)";
    }
    // Both renders happen without advancing the scene in between, so the node is the one thing
    // changed here.
    const std::optional<engine::FrameImage> with = draw();
    if (!with) return ::testing::AssertionFailure() << "the renderer keeps no pixels";
    const bool wasVisible = node.isVisible();
    node.setVisible(false);
    const std::optional<engine::FrameImage> without = draw();
    // Restored before `without` is examined, so a failure leaves the scene as it was found. The
    // extra draw puts the node back into the rendered frame as well.
    node.setVisible(wasVisible);
    draw();
    if (!without) return ::testing::AssertionFailure() << "the renderer keeps no pixels";

    // The box in pixels, inside the frame.
    const engine::Rect area = director_.visibleRect();
    const float sx = static_cast<float>(with->width) / area.width;
    const float sy = static_cast<float>(with->height) / area.height;
    // Clamping keeps the loops inside the image: at scale 1 a box from x = -20 to 100 is examined
    // from 0 to 100. For rows the box's maxY gives the top, because y is flipped.
    const int left = std::max(0, static_cast<int>((box.minX() - area.minX()) * sx));
    const int right = std::min(with->width, static_cast<int>((box.maxX() - area.minX()) * sx));
    const int top = std::max(0, static_cast<int>((area.maxY() - box.maxY()) * sy));
    const int bottom = std::min(with->height, static_cast<int>((area.maxY() - box.minY()) * sy));
    // Also true for a box so thin that both edges truncate to the same pixel.
    if (right <= left || bottom <= top) {
        return ::testing::AssertionFailure() << nameOf(node) << " lies outside the frame";
    }
    long changed = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            changed += distance(with->at(x, y), without->at(x, y)) > kSameColour;
        }
    }
    // One percent of the box must change, but no fewer than four pixels: 200 by 50 needs 100,
    // while 10 by 10 needs 4 instead of 1.
    const long pixels = static_cast<long>(right - left) * (bottom - top);
    // A label's strokes cover a small part of its box; a blank draw changes nothing.
    const long needed = std::max<long>(4, pixels / 100);
    if (changed >= needed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << nameOf(node) << " does not stand out from what is behind it: " << changed << " of "
           << pixels << " pixels change when it is drawn, at least " << needed << " should";
}

::testing::AssertionResult FrameChecks::standsOut(std::string_view name) const {
    // Looks the node up afresh on each call, so a name that is not found becomes a failed
    // assertion and not a null dereference.
    engine::Automation automation(director_);
    engine::Node* node = automation.findNode(name);
    if (node == nullptr) {
        return ::testing::AssertionFailure() << "no visible node named '" << name << "'";
    }
    return standsOut(*node);
}

::testing::AssertionResult FrameChecks::shows(const engine::FrameImage& frame,
                                              std::span<const Probe> probes) const {
    // Misses are collected instead of returning at the first, so one run names every probe that is
    // off.
    std::ostringstream misses;
    for (const Probe& probe : probes) {
        const engine::Color4B found = pixelAt(frame, probe.design);
        // The tolerance itself still passes: with 48, an expected 200 accepts 152 and rejects 151.
        if (distance(found, probe.expected) > probe.tolerance) {
            misses << "\n  " << probe.what << " at (" << probe.design.x << ", " << probe.design.y
                   << ") should be about " << describe(probe.expected) << ", found "
                   << describe(found);
        }
    }
    // An empty list of probes passes, which is what check() relies on for its default argument.
    if (misses.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the frame does not show what it should:" << misses.str();
}

::testing::AssertionResult FrameChecks::check(const std::string& pngPath,
                                              std::initializer_list<std::string_view> namedNodes,
                                              std::span<const Probe> probes) const {
    const std::optional<engine::FrameImage> frame = draw();
    if (!frame) return ::testing::AssertionFailure() << "the renderer keeps no pixels";
    // Saved ahead of the checks, so the picture is there to look at when one of them fails.
    if (!director_.saveFrame(pngPath)) {
        return ::testing::AssertionFailure() << "the frame could not be saved to " << pngPath;
    }
    if (auto plain = notOneColour(*frame); !plain) return plain << " (" << pngPath << ")";
    if (auto probed = shows(*frame, probes); !probed) return probed << " (" << pngPath << ")";
    // Comes last because every standsOut() renders the scene again, up to three times per name;
    // the checks above use the frame already read back.
    for (std::string_view name : namedNodes) {
        if (auto seen = standsOut(name); !seen) return seen << " (" << pngPath << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
