#include "engine/automation/Automation.h"

#include <functional>

#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextField.h"

namespace engine {
namespace {

// Depth first in draw order through visible (and, when asked, enabled) subtrees.
Node* findIn(Node& node, const std::function<bool(const Node&)>& matches, bool enabledOnly,
             bool includeSelf) {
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
    return !file.empty() && file == name;
}

}  // namespace

Automation::Automation(Director& director) : director_(director) {}

Node* Automation::findNode(std::string_view name) const {
    Scene* scene = director_.getRunningScene();
    if (scene == nullptr || name.empty()) return nullptr;
    auto byName = [name](const Node& node) { return named(node, name); };
    if (Node* found = findIn(*scene, byName, true, true)) return found;
    // Picture files may hold slashes, so a path is only tried when the whole name finds nothing.
    if (name.find('/') == std::string_view::npos) return nullptr;
    Node* at = scene;
    bool includeSelf = true;
    std::string_view rest = name;
    while (at != nullptr && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty()) continue;
        at = findIn(
            *at, [part](const Node& node) { return named(node, part); }, true, includeSelf);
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
    if (node == nullptr) return false;
    tap(node->worldBoundingBox().center());
    return true;
}

bool Automation::type(const std::string& utf8) {
    InputDispatcher& input = director_.input();
    if (input.focusedTextField() == nullptr) return false;
    input.textInput(utf8);
    return true;
}

void Automation::pressBack() { director_.input().keyReleased(KeyCode::Back); }

void Automation::pressBackspace() { director_.input().keyReleased(KeyCode::Backspace); }

std::optional<std::string> Automation::labelText(std::string_view name) const {
    Scene* scene = director_.getRunningScene();
    if (scene == nullptr) return std::nullopt;
    Node* found = findIn(
        *scene,
        [name](const Node& node) {
            return node.getName() == name && (dynamic_cast<const Label*>(&node) != nullptr ||
                                              dynamic_cast<const TextField*>(&node) != nullptr);
        },
        false, true);
    if (auto* label = dynamic_cast<Label*>(found)) return label->getString();
    if (auto* field = dynamic_cast<TextField*>(found)) return field->getText();
    return std::nullopt;
}

bool Automation::saveFrame(const std::string& pngPath) {
    director_.renderFrame();
    return director_.saveFrame(pngPath);
}

}  // namespace engine
