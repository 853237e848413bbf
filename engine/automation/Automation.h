#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Geometry.h"
#include "engine/core/Result.h"

namespace engine {

class Director;
class Node;

// What tests, scripts and bots use to play: find, tap, type, press Back, read, shoot.
class Automation {
  public:
    explicit Automation(Director& director);

    // The first node, depth first in draw order through visible and enabled subtrees of the
    // running scene, whose name or picture file is `name`. "A/B" finds B inside the first A.
    Node* findNode(std::string_view name) const;
    // A touch that begins and ends at once at a design point.
    void tap(Vec2 design);
    // Taps the centre of the node's world bounding box; false when there is no such node or a
    // player could not touch it (see reachable).
    bool tapNode(std::string_view name);
    // Whether a player could see and touch the node; fails saying why not: hidden (itself or an
    // ancestor), fully transparent, zero-sized, outside the frame, under a node drawn above it
    // that swallows touches there, or under a picture or colour drawn over all of it, opaque
    // enough to hide it.
    Result<void> reachable(const Node& node) const;
    // The design point a tap on the node uses: the centre of its part inside the frame.
    Vec2 tapPoint(const Node& node) const;
    // Text for the focused text field; false when no field has the focus.
    bool type(const std::string& utf8);
    void pressBack();
    void pressBackspace();
    // The return key: a focused text field takes it as its return.
    void pressEnter();
    // The text of the first visible Label (or TextField) so named.
    std::optional<std::string> labelText(std::string_view name) const;
    // False when the renderer keeps no pixels (headless) or the file cannot be written.
    bool saveFrame(const std::string& pngPath);

    Director& director() const { return director_; }

  private:
    Director& director_;
};

}  // namespace engine
