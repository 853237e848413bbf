/*
 * Runs one script file against the shared director, with the game's own commands added, and turns
 * the outcome into an exit code.
 */
#include "game/ScriptCommands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Director.h"
#include "game/AwaitCommands.h"
#include "game/SceneExpectations.h"

int runScript(const std::string& file, engine::RunMode mode) {
    // Declared before the runner, which refers to it, so that it is destroyed after the runner.
    engine::Automation automation(engine::Director::instance());
    engine::ScriptRunner runner(automation);

    addSceneExpectations(runner);
    addAwaitCommands(runner, automation);
    // Outside offscreen mode a shot fails as a bad script, with the reason, rather than as an
    // unmet expectation.
    if (mode != engine::RunMode::Offscreen) {
        runner.addCommand("shot", [](std::string_view) -> engine::CommandResult {
            return engine::ScriptRunner::badScript(
                "shot needs --offscreen (nothing is drawn in this mode)");
        });
    }

    const engine::ScriptResult result = runner.run(file);
    if (!result)
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), result.error().line,
                     result.error().message.c_str());
    return engine::exitCode(result);
}
