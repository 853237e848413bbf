/*
 * Plays the running scene as a player would, by finding nodes, checking that a touch could get to
 * them and sending input to the same InputDispatcher that window events use. A tap by name goes
 * from the search to the reachability check, then to the choice of a point, and only then to the
 * touch itself. The search walks the tree in draw order, while the checks for covering nodes walk
 * it topmost first. Nothing is cached, so a node or an answer holds only as long as the scene
 * stays as it was.
 */
#include "engine/automation/Automation.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

namespace engine {
namespace {

// Depth first in draw order through visible (and, when asked, enabled) subtrees.
Node* findIn(Node& node, const std::function<bool(const Node&)>& matches, bool enabledOnly,
             bool includeSelf) {
    // A hidden node, or a disabled one when enabledOnly is set, rules out its whole subtree and
    // not just itself.
    if (!node.isVisible() || (enabledOnly && !node.isEnabled())) return nullptr;
    if (includeSelf && matches(node)) return &node;
    for (Node* child : node.childrenInDrawOrder()) {
        if (Node* found = findIn(*child, matches, enabledOnly, true)) return found;
    }
    return nullptr;
}

bool named(const Node& node, std::string_view name) {
    if (node.getName() == name) return true;
    const std::string file = node.getFileName();
    // A node without a picture has an empty file name, which must not count as a match.
    return !file.empty() && file == name;
}

std::string describe(const Node& node) {
    if (!node.getName().empty()) return "'" + node.getName() + "'";
    if (!node.getFileName().empty()) return "'" + node.getFileName() + "'";
    return "an unnamed node";
}

bool hasArea(const Rect& rect) { return rect.width > 0 && rect.height > 0; }

Rect unite(const Rect& a, const Rect& b) {
    // An empty rectangle is left out rather than merged, as its corner at the origin would stretch
    // the result. Uniting {} with {10, 10, 5, 5} gives {10, 10, 5, 5}, not a box that starts at 0.
    // drawnArea relies on this when it starts from an empty area.
    if (!hasArea(a)) return b;
    if (!hasArea(b)) return a;
    const float minX = std::min(a.minX(), b.minX());
    const float minY = std::min(a.minY(), b.minY());
    return {minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY};
}

Rect intersect(const Rect& a, const Rect& b) {
    const float minX = std::max(a.minX(), b.minX());
    const float minY = std::max(a.minY(), b.minY());
    const float maxX = std::min(a.maxX(), b.maxX());
    const float maxY = std::min(a.maxY(), b.maxY());
    // Boxes that merely touch share no area: {0, 0, 10, 10} and {10, 0, 5, 5} have minX = maxX =
    // 10 and give an empty result.
    if (maxX <= minX || maxY <= minY) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

// Where the node shows: its own box, or for a sizeless holder the boxes of its shown children.
Rect drawnArea(const Node& node) {
    const Rect own = node.worldBoundingBox();
    // A node with a size of its own is measured by that alone, even if its children stick out of
    // it.
    if (hasArea(own)) return own;
    Rect area{};
    for (const Node* child : node.childrenInDrawOrder()) {
        if (child->isVisible() && child->getOpacity() > 0) area = unite(area, drawnArea(*child));
    }
    return area;
}

// A node counts as within itself, and a null node is within nothing.
bool isWithin(const Node* node, const Node& ancestor) {
    for (; node != nullptr; node = node->getParent()) {
        if (node == &ancestor) return true;
    }
    return false;
}

// The nodes of a subtree topmost first, in the order touches reach them: children at or above
// z 0, the node, then the children below it.
void topmostFirst(const Node& node, std::vector<const Node*>& out) {
    // Reverses the draw order. Children at z -1, 0 and 2 come out as 2, 0, the node itself, then
    // -1.
    if (!node.isVisible()) return;
    const std::vector<Node*> children = node.childrenInDrawOrder();
    auto child = children.rbegin();
    for (; child != children.rend() && (*child)->getLocalZOrder() >= 0; ++child) {
        topmostFirst(**child, out);
    }
    out.push_back(&node);
    for (; child != children.rend(); ++child) topmostFirst(**child, out);
}

// The first node above `target` that would swallow a touch at `point` before it arrives.
const Node* coveringNode(const Node& scene, const Node& target, Vec2 point) {
    std::vector<const Node*> order;
    topmostFirst(scene, order);
    for (const Node* node : order) {
        // Reaching the target or one of its descendants ends the search, because all that follows
        // lies below it. A touch taken by the target's own child therefore does not count as
        // covered.
        if (isWithin(node, target)) return nullptr;
        const auto& listener = node->touchListenerHandle();
        // Only a listener that keeps the touch from those below can cover the target; one that
        // sees touches before its children is passed over.
        if (!listener || !listener->swallow || listener->seesTouchesBeforeChildren) continue;
        // The target's ancestors are not covers, though ones with children below z 0 can come
        // earlier in this order.
        if (!listener->onBegan || isWithin(&target, *node)) continue;
        if (node->getDisplayedOpacity() == 0) continue;
        if (node->worldBoundingBox().contains(point)) return node;
    }
    return nullptr;
}

// Opacity from which a picture or colour drawn over a node hides it (a dimming layer does not).
constexpr std::uint8_t kHidingOpacity = 200;

// Nodes that paint their whole box: pictures, colour layers and picture buttons. Labels and
// holders leave what is below them to be seen.
bool paintsItsBox(const Node& node) {
    return dynamic_cast<const Sprite*>(&node) != nullptr ||
           dynamic_cast<const LayerColor*>(&node) != nullptr ||
           dynamic_cast<const Button*>(&node) != nullptr;
}

// Shared edges count as enclosed, so a picture of exactly the same size hides what is under it.
bool encloses(const Rect& outer, const Rect& inner) {
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() &&
           outer.maxX() >= inner.maxX() && outer.maxY() >= inner.maxY();
}

// The first node drawn above `target` that paints over the whole of `area`, opaque enough to
// hide it: a player could not see the target there even where touches would reach it.
const Node* hidingNode(const Node& scene, const Node& target, const Rect& area) {
    std::vector<const Node*> order;
    topmostFirst(scene, order);
    for (const Node* node : order) {
        if (isWithin(node, target)) return nullptr;
        if (isWithin(&target, *node) || !paintsItsBox(*node)) continue;
        // A node at 199 is passed over and one at 200 can hide the target.
        if (node->getDisplayedOpacity() < kHidingOpacity) continue;
        // One node must paint over the whole area by itself; several that each hide a part are not
        // added up.
        if (encloses(node->worldBoundingBox(), area)) return node;
    }
    return nullptr;
}

}  // namespace

Automation::Automation(Director& director) : director_(director) {}

Node* Automation::findNode(std::string_view name) const {
    Scene* scene = director_.getRunningScene();
    // An empty name would match the first unnamed node, so it is refused.
    if (scene == nullptr || name.empty()) return nullptr;
    auto byName = [name](const Node& node) { return named(node, name); };
    if (Node* found = findIn(*scene, byName, true, true)) return found;
    // Picture files may hold slashes, so a path is only tried when the whole name finds nothing.
    if (name.find('/') == std::string_view::npos) return nullptr;
    Node* at = scene;
    bool includeSelf = true;
    std::string_view rest = name;
    // Each part is searched below the node found for the part before it. "A//B" yields "A", an
    // empty part that is skipped, then "B". There is no going back: if the first A holds no B the
    // result is null, even when a later A has one.
    while (at != nullptr && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty()) continue;
        at = findIn(
            *at, [part](const Node& node) { return named(node, part); }, true, includeSelf);
        // The first part may name the scene itself; later parts must lie strictly below, so "A/A"
        // needs a second A inside the first.
        includeSelf = false;
    }
    return at;
}

void Automation::tap(Vec2 design) {
    InputDispatcher& input = director_.input();
    input.touchBegan(design);
    input.touchEnded(design);
}

bool Automation::tapNode(std::string_view name) {
    Node* node = findNode(name);
    // reachable does not look at whether the node is enabled; findNode has already left disabled
    // subtrees out. Only the first match is tried, even if another node of that name could be
    // touched.
    if (node == nullptr || !reachable(*node)) return false;
    tap(tapPoint(*node));
    return true;
}

Vec2 Automation::tapPoint(const Node& node) const {
    // A node spanning x = -100 to 100 in a frame that starts at 0 shows from 0 to 100 and is
    // tapped at x = 50, not on the frame's edge. When nothing shows, the centre of its own box is
    // returned, but tapNode has been refused by then.
    const Rect shown = intersect(drawnArea(node), director_.visibleRect());
    return hasArea(shown) ? shown.center() : node.worldBoundingBox().center();
}

Result<void> Automation::reachable(const Node& node) const {
    const Scene* scene = director_.getRunningScene();
    if (scene == nullptr || !isWithin(&node, *scene)) return fail("it is not in the running scene");
    // Starts at the node itself, so one loop tells a hidden node from a hidden parent and names
    // the parent in the message.
    for (const Node* at = &node; at != nullptr; at = at->getParent()) {
        if (!at->isVisible()) {
            return fail(at == &node ? std::string("it is hidden")
                                    : "its parent " + describe(*at) + " is hidden");
        }
    }
    if (node.getDisplayedOpacity() == 0) return fail("it is fully transparent");
    const Rect area = drawnArea(node);
    if (!hasArea(area)) return fail("it has no size");
    if (!hasArea(intersect(area, director_.visibleRect())))
        return fail("it lies outside the frame");
    // Uses the very point that tapNode will tap. A cover elsewhere on the node does not matter.
    if (const Node* cover = coveringNode(*scene, node, tapPoint(node))) {
        return fail("it is covered by " + describe(*cover) + ", which takes the touches there");
    }
    // Only the part inside the frame has to be hidden, since the rest cannot be seen anyway.
    if (const Node* cover = hidingNode(*scene, node, intersect(area, director_.visibleRect()))) {
        return fail("it is hidden under " + describe(*cover) + ", drawn over it");
    }
    return {};
}

bool Automation::type(const std::string& utf8) {
    InputDispatcher& input = director_.input();
    // Typing does not give a field the focus; it has to be there already, for example from an
    // earlier tap.
    if (input.focusedTextField() == nullptr) return false;
    input.textInput(utf8);
    return true;
}

// Only the release is sent, because that is the half of a key press that the window loop passes on
// as well.
void Automation::pressBack() { director_.input().keyReleased(KeyCode::Back); }

void Automation::pressBackspace() { director_.input().keyReleased(KeyCode::Backspace); }

void Automation::pressEnter() { director_.input().keyReleased(KeyCode::Enter); }

std::optional<std::string> Automation::labelText(std::string_view name) const {
    Scene* scene = director_.getRunningScene();
    if (scene == nullptr) return std::nullopt;
    // The type is part of the match, so a holder or picture with the same name does not stop the
    // search. Disabled subtrees are included, as their text can still be read.
    Node* found = findIn(
        *scene,
        [name](const Node& node) {
            return node.getName() == name && (dynamic_cast<const Label*>(&node) != nullptr ||
                                              dynamic_cast<const TextField*>(&node) != nullptr);
        },
        false, true);
    // When nothing was found both casts give null and the result is nullopt, which differs from
    // the empty string of a label without text.
    if (auto* label = dynamic_cast<Label*>(found)) return label->getString();
    if (auto* field = dynamic_cast<TextField*>(found)) return field->getText();
    return std::nullopt;
}

bool Automation::saveFrame(const std::string& pngPath) {
    // Draws first so that the picture shows changes made since the last frame; the game's time is
    // not advanced here.
    director_.renderFrame();
    return director_.saveFrame(pngPath);
}

}  // namespace engine
