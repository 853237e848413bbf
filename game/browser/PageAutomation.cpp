// What the page's tests call through the DevTools protocol: the same automation the desktop's
// scripts use, by node name or picture file.
#include <emscripten.h>

#include <string>

#include "app/GameController.h"
#include "engine/automation/Automation.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "game/AutoPlayer.h"
#include "match/GamePlay.h"
#include "online/SEngineIO.h"

// The scene the game shows (the controller's number).
extern "C" EMSCRIPTEN_KEEPALIVE int quadrazoScene() {
    return GameController::getInstance()->currentScene;
}

// 1 when the node is drawn: found through visible subtrees of the running scene.
extern "C" EMSCRIPTEN_KEEPALIVE int quadrazoVisible(const char* name) {
    return engine::Automation(engine::Director::instance()).findNode(name) != nullptr ? 1 : 0;
}

// 1 when a player could see and touch the node, else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int quadrazoReachable(const char* name) {
    engine::Automation automation(engine::Director::instance());
    const engine::Node* node = automation.findNode(name);
    return node != nullptr && automation.reachable(*node) ? 1 : 0;
}

// Taps the node as a player would; 0 when no player could.
extern "C" EMSCRIPTEN_KEEPALIVE int quadrazoTap(const char* name) {
    return engine::Automation(engine::Director::instance()).tapNode(name) ? 1 : 0;
}

// Closes the game server's socket at once, as a lost network would.
extern "C" EMSCRIPTEN_KEEPALIVE void quadrazoDropConnection() {
    SEngineIO::getInstance()->dropConnection();
}

// One look at the match for the local seat, as the desktop's scripts play; 1 once the match has
// reached its result.
extern "C" EMSCRIPTEN_KEEPALIVE int quadrazoAutoplayStep() {
    static engine::Automation automation(engine::Director::instance());
    static AutoPlayer player(automation);
    return player.step() ? 1 : 0;
}

// The shown match's record (game/AutoPlayer.h), empty when no match is shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quadrazoMatchRecord() {
    static std::string record;
    record = GamePlay::gamePlayObject != nullptr ? matchRecord(*GamePlay::gamePlayObject) : "";
    return record.c_str();
}

// The text of the first visible label or text field so named; empty when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quadrazoLabel(const char* name) {
    static std::string text;
    text = engine::Automation(engine::Director::instance()).labelText(name).value_or("");
    return text.c_str();
}
