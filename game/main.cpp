#include <cstdio>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/ClientConfig.h"
#include "app/GameController.h"
#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/device/Device.h"
#include "engine/files/ContentLocation.h"
#include "engine/files/Files.h"
#include "engine/files/XdgFolders.h"
#include "frontend/SocialSignIn.h"
#include "game/CommandLine.h"
#include "game/ContentCheck.h"
#include "game/LogFile.h"
#include "game/SceneRegistry.h"
#include "game/ScriptCommands.h"
#include "platform/desktop/DesktopDeviceId.h"

namespace {

// One computer seat is enough for an AI match: "ai,self,ai,ai" stores "AI" under playWith, and
// four times "self" stores "Local". Any word but "ai" counts as self, which is sound because
// parseCommandLine lets no other words through.
void applySeats(GameController& controller, const std::array<std::string, 4>& seats) {
    bool anyComputer = false;
    for (int seat = 0; seat < 4; ++seat) {
        // The command line's own words: "ai" or "self".
        const bool computer = seats[seat] == "ai";
        controller.launchSeatTypes[seat] = computer ? SeatType::PlayAi : SeatType::PlaySelf;
        anyComputer = anyComputer || computer;
    }
    controller.setStringForKey("playWith", anyComputer ? "AI" : "Local");
}

}  // namespace

int main(int argc, char** argv) {
    const engine::Result<CommandLine> parsed =
        parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "quadrazo: %s\n%s", parsed.error().c_str(), kUsage);
        return 2;
    }
    const CommandLine& options = *parsed;
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    if (const engine::Result<void> paths = checkCommandLinePaths(options); !paths) {
        std::fprintf(stderr, "quadrazo: %s\n", paths.error().c_str());
        return 2;
    }

    const std::string configPath =
        options.configFile.empty() ? defaultClientConfigPath() : options.configFile;
    const engine::Result<ClientConfig> config = loadClientConfig(configPath);
    if (!config) {
        std::fprintf(stderr, "quadrazo: %s\n", config.error().c_str());
        return 2;
    }

    auto& director = engine::Director::instance();
    if (!options.dataDir.empty()) director.files().setWritablePath(options.dataDir);
    // Before anything reads a setting: a second copy running at once keeps its own player.
    director.setSettingsFileName(platform::desktopSettingsFileName(
        config->defaultDeviceId, director.files().writablePath()));
    // A moved build or a damaged install says so once, instead of a menu whose taps do nothing.
    if (const engine::Result<void> content =
            checkContent(director.files(), startupContent(),
                         engine::contentFolderCandidates(engine::runningExecutablePath()));
        !content) {
        std::fprintf(stderr, "quadrazo: %s\n", content.error().c_str());
        return 1;
    }

    director.setOpensAudioDevice(options.mode == engine::RunMode::Window);
    // A window is a player's own desktop: links go to their browser; other runs only record them.
    director.device().setLaunchBrowser(options.mode == engine::RunMode::Window);
    if (options.mode == engine::RunMode::Window)
        keepLogFile(engine::quadrazoStateFolder() + "/quadrazo.log");
    engine::Application application;
    if (const engine::Result<void> opened =
            application.open(options.mode, options.frameWidth, options.frameHeight, "Quadrazo");
        !opened) {
        std::fprintf(stderr,
                     "quadrazo: %s; to play without a display use --offscreen --script FILE\n",
                     opened.error().c_str());
        return 1;
    }

    GameController* controller = GameController::getInstance();
    controller->clientConfig = *config;
    registerScenes(*controller);
    // The social plug-ins' listener, from the launch on (the configuration is read by now).
    SocialSignIn::instance();

    const int firstScene = options.startScene.value_or(0);
    if (firstScene != 0) {
        // Without the splash nobody applies the stored sound switches.
        controller->isSFXEnabled = controller->getBoolForKey("isSFXEnable", true);
        controller->isBGMEnabled = controller->getBoolForKey("isBGMEnable", true);
        controller->isVibrateEnabled = controller->getBoolForKey("isVibrateEnable", true);
    }
    if (options.seats) applySeats(*controller, *options.seats);

    AppDelegate().applicationDidFinishLaunching(options.frameWidth, options.frameHeight,
                                                firstScene);

    if (!options.scriptFile.empty()) return runScript(options.scriptFile, options.mode);
    return application.runWindowLoop();
}
