/*
 * Adds two script commands that compare the current scene number, or the state of the shown layer,
 * with a wanted number at once, without waiting. An argument that is not a number is reported
 * through badScript and a mismatch through fail, so that a wrong script can be told apart from a
 * game in the wrong place.
 */
#include "game/SceneExpectations.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "app/GameController.h"
#include "app/SceneLayer.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

namespace {

// Nothing is trimmed here, so " 5" and "5 " are refused just like "5x" and empty text: from_chars
// skips no blanks, and the end has to be reached.
std::optional<int> parseNumber(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The scene's own layer is the first child of the running scene that drives a state.
const SceneLayer* shownSceneLayer() {
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr) return nullptr;
    for (const engine::Node* child : scene->getChildren())
        if (const auto* layer = dynamic_cast<const SceneLayer*>(child)) return layer;
    return nullptr;
}

}  // namespace

void addSceneExpectations(engine::ScriptRunner& runner) {
    runner.addCommand("expect-scene", [](std::string_view args) -> engine::CommandResult {
        const auto want = parseNumber(args);
        if (!want)
            return engine::ScriptRunner::badScript("expect-scene needs a scene number, found '" +
                                                   std::string(args) + "'");
        // Read once, so that the comparison and the message speak of the same value.
        const int shown = GameController::getInstance()->currentScene;
        if (shown != *want)
            return engine::fail("expected scene " + std::to_string(*want) + ", found scene " +
                                std::to_string(shown));
        return {};
    });
    runner.addCommand("expect-state", [](std::string_view args) -> engine::CommandResult {
        const auto want = parseNumber(args);
        if (!want)
            return engine::ScriptRunner::badScript("expect-state needs a state number, found '" +
                                                   std::string(args) + "'");
        const SceneLayer* layer = shownSceneLayer();
        // Without a layer there is no state to compare, so this fails whatever number was asked
        // for, -1 included.
        if (layer == nullptr)
            return engine::fail("expected state " + std::to_string(*want) +
                                ", but no scene is shown");
        if (layer->getGameState() != *want)
            return engine::fail("expected state " + std::to_string(*want) + ", found state " +
                                std::to_string(layer->getGameState()));
        return {};
    });
}
