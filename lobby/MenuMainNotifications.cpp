// The online lobby's notification box: invitations received from friends, polled every ten
// seconds, each accepted (joining the inviter's room) or declined.
#include <rapidjson/document.h>

#include <cstdio>
#include <string>

#include "app/DisplayName.h"
#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "lobby/MenuMain.h"
#include "online/JsonMember.h"
#include "online/SEngineIO.h"

using scenewidgets::addButton;
using scenewidgets::addSprite;

namespace {

// Shows the invitations received from friends and lets the player accept or decline them.
// checkNotification asks the server, and onGetNotification filters the reply into four parallel
// vectors for room, fee, sender and notification id. showNoteCount then updates the counter and
// has the list redrawn, with each row's buttons carrying its index as their tag. Accepting or
// declining deletes the notification on the server and its entry here, and onDeleteNotification
// redraws the list once the server confirms.
constexpr int kNotificationZ = 10;
constexpr engine::Color3B kListBarColor{189, 78, 0};

}  // namespace

void MenuMain::createRecNotificationScroll(float) {
    const engine::Vec2 c = centre();
    auto layer = engine::Layer::create();
    layer->setName("notificationLayer");
    layer->setVisible(false);
    notificationLayer = addChild(std::move(layer), kNotificationZ);
    notificationLayer->addChild(engine::LayerColor::create({17, 17, 17, 150}));
    engine::Sprite* box = addSprite(*notificationLayer, "boxBg.png", c);
    // Kept because each rebuilt list is placed from the drawn size of this box.
    notificationBox = box;
    const engine::Size boxSize = scenewidgets::drawnSize(*box);
    addSprite(*notificationLayer, "notificationTitle.png", {c.x, c.y + boxSize.height / 2});
    // Shares its handler with the invitation panel, which tells the two apart by their open flags.
    addButton(
        *notificationLayer, "close_button.png",
        {c.x + boxSize.width / 2 - 25, c.y + boxSize.height / 2 - 10}, 150,
        [this](engine::Button* b) { inviteFrndsCloseBtnCallBack(b); }, "notificationClose");
    updateNotificationScroll(0);
}

// Replaces the whole list instead of editing rows, so the numbers and button tags are assigned
// afresh from 0. Before the box has been created it does nothing.
void MenuMain::updateNotificationScroll(int count) {
    if (notificationLayer == nullptr) return;
    if (notificationList != nullptr) notificationList->removeFromParent();
    GameController* gc = GameController::getInstance();
    const engine::Vec2 c = centre();
    const engine::Size boxSize = scenewidgets::drawnSize(*notificationBox);
    auto scroll = engine::ScrollView::create({520, 620});
    scroll->setBounceEnabled(true);
    scroll->setScrollBarEnabled(true);
    scroll->setScrollBarColor(kListBarColor);
    scroll->setScrollBarAutoHide(false);
    const float rows = 120.0f * static_cast<float>(count);
    // The container is at least as high as the 620 view, so a short list still begins at the top:
    // two rows need 240, top stays 620 and they lie at 560 and 440.
    scroll->setInnerContainerSize({500, rows > 620 ? rows : 620});
    scroll->setPosition(c.x - boxSize.width / 2 + 50, c.y - boxSize.height / 2 + 30);
    scroll->setName("notificationList");
    engine::Node& inner = *scroll->getInnerContainer();
    const float top = rows > 620 ? rows : 620;
    if (count == 0)
        scenewidgets::addOutlinedLabel(inner, "No Notification", 35, {0, 0}, {250, 330})
            ->setName("notificationEmpty");
    // count comes from the caller, so the size of noteSenders is checked too before it is indexed.
    for (int i = 0; i < count && i < static_cast<int>(noteSenders.size()); ++i) {
        const float y = top - 60 - 120.0f * static_cast<float>(i);
        char number[16];
        std::snprintf(number, sizeof number, "%d.", i + 1);
        scenewidgets::addOutlinedLabel(inner, number, 35, {0, 0}, {25, y});
        // Stays empty when the sender is not in friendsList; the row is still drawn with its
        // number and buttons.
        std::string name;
        for (const Friends& f : gc->friendsList)
            if (f.userId == noteSenders[i]) name = f.name;
        engine::Label* label =
            scenewidgets::addOutlinedLabel(inner, cutName(name, 10, "..."), 30, {0, 0}, {70, y});
        label->setAnchorPoint({0, 0.5f});
        label->setName("notificationName" + std::to_string(i + 1));
        addButton(
            inner, "checkbox1.png", {340, y}, 0,
            [this](engine::Button* b) { acceptNotification(b); },
            "notificationAccept" + std::to_string(i + 1), i);
        addButton(
            inner, "No.png", {422, y}, 0, [this](engine::Button* b) { declineNotification(b); },
            "notificationDecline" + std::to_string(i + 1), i);
    }
    notificationList = notificationLayer->addChild(std::move(scroll));
}

// Only reveals the box, which already holds the result of the latest poll; no request is sent from
// here.
void MenuMain::openNotification(engine::Button*) {
    if (isProfileOpen || isProfileEditOpen || isRoomChoiceOpen || isNotificationOpen ||
        isRoomNoticeShown || isInvitePanelOpen || isBusy || isCodePanelOpen || isVideoBonusOpen ||
        dailyBonusShown())
        return;
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    isNotificationOpen = true;
    notificationLayer->setVisible(true);
}

// One index addresses the same invitation in all four vectors, so a row has to leave all of them
// together. An index outside the range is ignored.
void MenuMain::removeNoteRow(int row) {
    if (row < 0 || row >= static_cast<int>(noteIds.size())) return;
    noteRooms.erase(noteRooms.begin() + row);
    noteFees.erase(noteFees.begin() + row);
    noteSenders.erase(noteSenders.begin() + row);
    noteIds.erase(noteIds.begin() + row);
}

void MenuMain::acceptNotification(engine::Button* sender) {
    if (isBusy || !isNotificationOpen || sender == nullptr) return;
    const int row = sender->getTag();
    if (row < 0 || row >= static_cast<int>(noteIds.size())) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(scenewidgets::kPressSound);
    sender->setEnabled(false);
    // Taken before the row is erased. It becomes the fee of the match, and the coin check below
    // compares against it.
    gc->matchFee = noteFees[row];
    SEngineIO::getInstance()->deleteNotification(noteIds[row]);
    // A copy, because removeNoteRow erases the entry it comes from while the join below still
    // needs it.
    const std::string room = noteRooms[row];
    removeNoteRow(row);
    // Coins equal to the fee are enough. With 100 coins and a fee of 250 the box closes and no
    // room is joined.
    if (gc->coins < gc->matchFee) {
        hideLoadingLayer(0);
        isNotificationOpen = false;
        notificationLayer->setVisible(false);
        return;
    }
    gc->isPrivateRoom = true;
    SEngineIO::getInstance()->joinRoomWithRoomID(room, "", true);
}

// Same steps as accepting, without the fee and the room. The list is redrawn when
// onDeleteNotification reports success.
void MenuMain::declineNotification(engine::Button* sender) {
    if (isBusy || !isNotificationOpen || sender == nullptr) return;
    const int row = sender->getTag();
    if (row < 0 || row >= static_cast<int>(noteIds.size())) return;
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    sender->setEnabled(false);
    SEngineIO::getInstance()->deleteNotification(noteIds[row]);
    removeNoteRow(row);
}

// Run by the timer that onFriendRecord starts; it asks the server only for a player connected
// through Facebook.
void MenuMain::checkNotification(float) {
    if (GameController::getInstance()->getStringForKey("connectAs", "") == "facebook")
        SEngineIO::getInstance()->getNotification();
}

// On an error the previous invitations stay as they are. Otherwise the vectors are rebuilt,
// leaving out the player's own messages, texts that are not a JSON object and those without a room
// id.
void MenuMain::onGetNotification(int err, const std::vector<SEngineIO::notificationData>& list) {
    if (err != 0) return;
    const std::string ownId = GameController::getInstance()->getStringForKey("userID", "");
    noteRooms.clear();
    noteFees.clear();
    noteSenders.clear();
    noteIds.clear();
    for (const SEngineIO::notificationData& note : list) {
        if (note.senderId == ownId) continue;
        rapidjson::Document text;
        text.Parse(note.msg.c_str());
        // The members can be read only from an object, so valid JSON such as a bare number is
        // skipped as well.
        if (text.HasParseError() || !text.IsObject()) continue;
        const std::string room = online::stringMember(text, "room_id");
        if (room.empty()) continue;
        // The four values are added together after the last check, so a skipped message leaves no
        // gap and the indexes stay aligned.
        noteRooms.push_back(room);
        // An invitation without a usable fee counts as costing 0.
        noteFees.push_back(online::intMember(text, "room_amt").value_or(0));
        noteSenders.push_back(note.senderId);
        noteIds.push_back(note.nid);
    }
    showNoteCount();
}

void MenuMain::onDeleteNotification(int err) {
    if (err == 0) showNoteCount();
}

// Takes the number from noteIds, so the counter and the list agree. The counter label may not
// exist, while the list update makes its own check for the box.
void MenuMain::showNoteCount() {
    const int count = static_cast<int>(noteIds.size());
    if (notificationCount != nullptr) notificationCount->setString(std::to_string(count));
    updateNotificationScroll(count);
}
