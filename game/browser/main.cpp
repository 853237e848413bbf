// The game in a browser page: the page (index.html) writes the client configuration and the
// canvas' size, this mounts the browser's storage for the settings and starts the same game
// as the desktop's main.cpp, then hands the frames to the browser's main loop.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/AppDelegate.h"
#include "app/ClientConfig.h"
#include "app/GameController.h"
#include "engine/app/Application.h"
#include "engine/app/browser/BrowserLoop.h"
#include "engine/core/Director.h"
#include "engine/device/Device.h"
#include "engine/files/Files.h"
#include "engine/storage/SettingsStore.h"
#include "frontend/SocialSignIn.h"
#include "game/ContentCheck.h"
#include "game/SceneRegistry.h"

namespace {

constexpr const char* kDataFolder = "/data/";  // IndexedDB under it (IDBFS)
constexpr const char* kContentFolder = "/content";
constexpr const char* kConfigFile = "/client.conf";

engine::Application application;

void showError(const std::string& message) {
    std::fprintf(stderr, "quadrazo: %s\n", message.c_str());
    EM_ASM(
        {
            if (Module.showError) Module.showError(UTF8ToString($0));
        },
        message.c_str());
}

}  // namespace

extern "C" void quadrazo_keep_sdl_helpers();  // game/browser/sdl-audio.js

// Called by the page once the stored settings are back from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void quadrazoStart(int widthPx, int heightPx) {
    const engine::Result<ClientConfig> config = loadClientConfig(kConfigFile);
    if (!config) return showError(config.error());

    auto& director = engine::Director::instance();
    director.files().setWritablePath(kDataFolder);
    director.files().addContentRoot(kContentFolder);
    if (const engine::Result<void> content =
            checkContent(director.files(), startupContent(), {kContentFolder});
        !content)
        return showError(content.error());
    // Every commit goes on to IndexedDB, so a closed tab keeps what was set.
    director.settings().setCommitObserver([] { EM_ASM({ Module.saveSettings(); }); });

    director.setOpensAudioDevice(true);
    // Store and developer pages open in a tab of their own.
    director.device().setLaunchBrowser(true);
    if (const engine::Result<void> opened =
            application.open(engine::RunMode::Window, widthPx, heightPx, "Quadrazo");
        !opened)
        return showError(opened.error());

    GameController* controller = GameController::getInstance();
    controller->clientConfig = *config;
    registerScenes(*controller);
    SocialSignIn::instance();
    AppDelegate().applicationDidFinishLaunching(widthPx, heightPx, 0);
    engine::runBrowserLoop(application);
}

int main() {
    quadrazo_keep_sdl_helpers();
    // The settings live in IndexedDB; they are read back before the game starts.
    EM_ASM({
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        FS.syncfs(
            true, function(error) {
                if (error) console.warn('stored settings unreadable', error);
                Module.startGame();
            });
    });
    return 0;
}
