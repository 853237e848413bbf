// Room selection and match entry: the grid of the server's rooms, the coin check, the quick
// match's seat request and its answers.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/ChipsFormat.h"
#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "app/TurnTiming.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "lobby/MenuMain.h"
#include "online/SEngineIO.h"

using scenewidgets::addButton;
using scenewidgets::addSprite;

namespace {

// Above the code panel's 11 and just below the room notice's 51.
constexpr int kRoomChoiceZ = 50;
constexpr float kRowHeight = 200;
// The columns are 203 apart, so a row of two rooms stands halfway between them, at 201.5 and
// 404.5.
constexpr float kColumnX[3] = {100, 303, 506};

// The format must hold exactly one %s, which receives the shortened amount. The result is cut at
// 63 characters by the buffer.
std::string chips(const char* format, int amount) {
    char text[64];
    std::snprintf(text, sizeof text, format, getChipsFormat(false, amount).c_str());
    return text;
}

}  // namespace

// Builds the grid once, hidden, from the room lists as they are at this moment. The lists must
// therefore be filled beforehand; openRoomChoice only makes the result visible.
void MenuMain::selectRoom() {
    GameController* gc = GameController::getInstance();
    const engine::Vec2 c = centre();
    roomChoiceLayer = addChild(engine::Layer::create(), kRoomChoiceZ);
    roomChoiceLayer->setName("roomChoice");
    roomChoiceLayer->setVisible(false);
    roomChoiceLayer->addChild(engine::LayerColor::create({0, 0, 0, 150}));
    engine::Sprite* panel = addSprite(*roomChoiceLayer, "boxBg.png", c);
    panel->setScaleX(1.2f);
    const engine::Size panelSize = scenewidgets::drawnSize(*panel);
    addSprite(*roomChoiceLayer, "selectRoomTitle.png",
              {c.x, c.y + (panelSize.height > 0 ? panelSize.height / 2 : 350) + 20});
    addButton(
        *roomChoiceLayer, "close_button.png", {c.x + 320, c.y + 360}, 150,
        [this](engine::Button* b) { panelCloseCallBack(b); }, "roomChoiceClose");

    // Every tier the server offers, three to a row, a short last row centred; the fee, prize
    // and name lists run in parallel.
    const int listed = static_cast<int>(
        std::min({gc->roomNames.size(), gc->roomFeeCoins.size(), gc->roomWinCoins.size()}));
    // Rounds up: 6 rooms need 2 rows and 7 need 3. With no rooms there are no rows and the loops
    // do nothing.
    const int rows = (listed + 2) / 3;
    auto view = engine::ScrollView::create({650, 600});
    view->setName("roomList");
    view->setPosition(c.x - 305, c.y - 300);
    view->setBounceEnabled(true);
    view->setScrollBarColor({255, 184, 0});
    view->setScrollBarAutoHide(false);
    view->setInnerContainerSize({520, kRowHeight * static_cast<float>(rows)});
    engine::ScrollView* list = roomChoiceLayer->addChild(std::move(view), 1);
    for (int r = 0; r < rows; ++r) {
        // The y axis points up, so the first row gets the largest value: three rows stand at 495,
        // 295 and 95.
        const float y =
            kRowHeight * static_cast<float>(rows) - 105 - kRowHeight * static_cast<float>(r);
        // Full rows hold 3 and the last one the rest: of 7 rooms, row 2 gets 7 - 6 = 1.
        const int inRow = std::min(3, listed - 3 * r);
        for (int col = 0; col < inRow; ++col) {
            const int i = 3 * r + col;
            // Two rooms stand between the three columns, one in the middle one.
            const float x = inRow == 3   ? kColumnX[col]
                            : inRow == 2 ? (kColumnX[col] + kColumnX[col + 1]) / 2
                                         : kColumnX[1];
            char file[24];
            // Six pictures are used in turn, so room 6 shows "room1.png" again, as room 0 does.
            std::snprintf(file, sizeof file, "room%d.png", i % 6 + 1);
            engine::Button* room = addButton(
                *list, file, {x, y}, 0, [this](engine::Button* b) { selectRoomPlayCallBack(b); },
                "room" + std::to_string(i), i);
            room->setSwallowTouches(true);
            // The labels and the play picture are children of the room button and are placed in
            // its own coordinates, so they scroll along with it.
            const engine::Size size = room->getContentSize();
            const engine::Vec2 middle{size.width / 2, size.height / 2};
            scenewidgets::addOutlinedLabel(*room, chips("%s", gc->roomWinCoins[i]), 25, {0, 0},
                                           {middle.x + 5, middle.y + 8});
            scenewidgets::addOutlinedLabel(*room, chips("Entry:%s", gc->roomFeeCoins[i]), 19,
                                           {0, 0}, {middle.x + 5, middle.y - 22});
            addSprite(*room, "roomPlayBtn.png", {middle.x + 5, middle.y - 67});
        }
    }
    list->jumpToTop();
}

void MenuMain::openRoomChoice() {
    isRoomChoiceOpen = true;
    roomChoiceLayer->setVisible(true);
}

// Closing without a choice must enable Play again, since it was disabled on the way here.
void MenuMain::closeRoomChoice() {
    isRoomChoiceOpen = false;
    roomChoiceLayer->setVisible(false);
    if (playButton != nullptr) playButton->setEnabled(true);
}

void MenuMain::askRoomAmt(engine::Button*) {
    if (isCodePanelOpen || isRoomNoticeShown || isVideoBonusOpen) return;
    openRoomChoice();
}

// Carries a chosen room on to the match. It checks the balance, fixes the fee and then takes one
// of three ways: back to the open invitation panel, on to a code room for "Friends", or a seat
// request for the quick match.
void MenuMain::selectRoomPlayCallBack(engine::Button* sender) {
    if (!isRoomChoiceOpen || sender == nullptr) return;
    GameController* gc = GameController::getInstance();
    isRoomChoiceOpen = false;
    roomChoiceLayer->setVisible(false);
    // The tag is the room's index in the fee list. It is kept in selectedRoom because
    // createCodeRoom later builds the code's prefix from it.
    selectedRoom = sender->getTag();
    const int room = selectedRoom;
    if (room < 0 || room >= static_cast<int>(gc->roomFeeCoins.size())) return;

    // Too few coins end the attempt: Play is enabled again and an open invitation panel is closed,
    // as no room can be created for it.
    if (gc->coins < gc->roomFeeCoins[room]) {
        playButton->setEnabled(true);
        if (isInvitePanelOpen) {
            isInvitePanelOpen = false;
            inviteLayer->setVisible(false);
        }
        return;
    }
    gc->matchFee = gc->roomFeeCoins[room];
    // With the invitation panel open the fee is all: its send button creates the friends'
    // room. Going on would make a code room, which the inviter could never start.
    if (isInvitePanelOpen) return;
    if (!isCodePanelOpen && gc->getStringForKey("playWith", "") == "Friends") {
        // The delay of 0 lets the scheduler make the call after this button handler has returned.
        scheduleOnce(
            "createCodeRoom", [this](float) { openCodeActionBtnCallBack(nullptr); }, 0);
        return;
    }
    if (nameLabel->getString().empty()) {
        showLobbyMessage("Invalid Name...!");
        // Play was disabled when the choice opened; left so, the lobby would be stuck.
        playButton->setEnabled(true);
        return;
    }
    showLoadingLayer(0);
    // The first playerCount seats are marked as taken and the rest cleared; 3 players give true,
    // true, true, false.
    gc->noOfColorSelected.fill(false);
    for (int seat = 0; seat < gc->playerCount && seat < 4; ++seat)
        gc->noOfColorSelected[seat] = true;
    SEngineIO::getInstance()->joinRoom(gc->playerCount, kTurnMilliseconds, true, true,
                                       {{"m", "0"}, {"t", std::to_string(gc->matchFee)}});
}

// Ends the quick match's seat request. An error takes the loading layer away and gives Play back;
// a success that arrives when the game is no longer online is ignored.
void MenuMain::onJoinRoomDone(int err, const SEngineIO::roomInfo& room) {
    GameController* gc = GameController::getInstance();
    if (err != 0) {
        playButton->setEnabled(true);
        hideLoadingLayer(0);
        return;
    }
    if (!gc->isOnline) return;
    // With the code panel open the room decides the number of players; in a quick match the
    // player's own choice stays as it was.
    if (isCodePanelOpen) {
        gc->playerCount = room.noMaxUser;
        gc->noOfColorSelected.fill(true);
    }
    enterMatch(0);
}

// Success needs no action, because onJoinRoomDone enters the match. A failure undoes the waiting
// state in the same way as a failed join.
void MenuMain::onSubscribeRoomDone(int err) {
    if (err == 0) return;
    playButton->setEnabled(true);
    hideLoadingLayer(0);
}
