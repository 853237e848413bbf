// The online lobby. Its panels, listeners and timers come with the online work; until then an
// online lobby is only a way back to the start menu.
#include "app/SceneWidgets.h"
#include "engine/ui/Button.h"
#include "lobby/MenuMain.h"

void MenuMain::buildOnlineLobby() {
    const engine::Vec2 c = centre();
    closeButton = scenewidgets::addButton(
        *this, "close_button.png", {c.x + 280, c.y + 350}, 0,
        [this](engine::Button* b) { backBtnCallBack(b); }, "lobbyClose");
}
