#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/FrameImage.h"

namespace engine {
class Director;
class Node;
}  // namespace engine

namespace testsupport {

// A point of a frame that must show a colour: a die face, a button, the board's track.
struct Probe {
    const char* what;
    engine::Vec2 design;
    engine::Color4B expected;
    int tolerance = 48;  // per channel, for scaling and blending
};

// Checks of what a drawn frame shows, so that a renderer drawing nothing, a picture gone from
// the art or a panel drawn off its place fails the test instead of saving a blank file.
class FrameChecks {
  public:
    explicit FrameChecks(engine::Director& director);

    // Draws the running scene and reads it back; nullopt when the renderer keeps no pixels.
    std::optional<engine::FrameImage> draw() const;

    // The frame holds more than one colour.
    ::testing::AssertionResult notOneColour(const engine::FrameImage& frame) const;
    // Drawing the node changes the pixels inside its box: it is drawn, and differs from what is
    // behind it. Draws the scene twice, with and without the node.
    ::testing::AssertionResult standsOut(engine::Node& node) const;
    // The same for the first visible node so named (name or picture file).
    ::testing::AssertionResult standsOut(std::string_view name) const;
    // Every probe point shows its colour within its tolerance.
    ::testing::AssertionResult shows(const engine::FrameImage& frame,
                                     std::span<const Probe> probes) const;
    // The pixel at a design point, through the director's fit.
    engine::Color4B pixelAt(const engine::FrameImage& frame, engine::Vec2 design) const;

    // All of the above in one: the frame is saved to `pngPath` for people to look at, then
    // must not be one colour, each named node must stand out and each probe must hold.
    ::testing::AssertionResult check(const std::string& pngPath,
                                     std::initializer_list<std::string_view> namedNodes,
                                     std::span<const Probe> probes = {}) const;

  private:
    engine::Director& director_;
};

std::string describe(engine::Color4B colour);

}  // namespace testsupport
