#include "game/ScriptCommands.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "app/GameController.h"
#include "app/SceneLayer.h"
#include "engine/automation/Automation.h"
#include "game/AwaitCommands.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

namespace {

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

int runScript(const std::string& file, engine::RunMode mode) {
    engine::Automation automation(engine::Director::instance());
    engine::ScriptRunner runner(automation);

    runner.addCommand("expect-scene", [](std::string_view args) -> std::optional<engine::CommandFailure> {
        const auto want = parseNumber(args);
        if (!want)
            return engine::ScriptRunner::badScript("expect-scene needs a scene number, found '" +
                                                   std::string(args) + "'");
        const int shown = GameController::getInstance()->currentScene;
        if (shown != *want)
            return "expected scene " + std::to_string(*want) + ", found scene " + std::to_string(shown);
        return std::nullopt;
    });
    runner.addCommand("expect-state", [](std::string_view args) -> std::optional<engine::CommandFailure> {
        const auto want = parseNumber(args);
        if (!want)
            return engine::ScriptRunner::badScript("expect-state needs a state number, found '" +
                                                   std::string(args) + "'");
        const SceneLayer* layer = shownSceneLayer();
        if (layer == nullptr) return "expected state " + std::to_string(*want) + ", but no scene is shown";
        if (layer->getGameState() != *want)
            return "expected state " + std::to_string(*want) + ", found state " +
                   std::to_string(layer->getGameState());
        return std::nullopt;
    });
    addAwaitCommands(runner, automation);
    if (mode != engine::RunMode::Offscreen) {
        runner.addCommand("shot", [](std::string_view) -> std::optional<engine::CommandFailure> {
            return engine::ScriptRunner::badScript("shot needs --offscreen (nothing is drawn in this mode)");
        });
    }

    const engine::ScriptResult result = runner.run(file);
    if (!result.ok) std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), result.line, result.message.c_str());
    return result.exitCode();
}
