// The online lobby's friends: their records from the server's friend list, the invitation
// panel that asks up to three of them into a private room, and friends coming online.
#include <picojson.h>

#include <cstdio>
#include <string>

#include "app/DisplayName.h"
#include "app/GameController.h"
#include "app/PhotoPicture.h"
#include "app/PushNotifications.h"
#include "app/SceneWidgets.h"
#include "app/TurnTiming.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ScrollView.h"
#include "lobby/MenuMain.h"
#include "online/JsonMember.h"
#include "online/SEngineIO.h"
#include "platform/Extras.h"

using scenewidgets::addButton;
using scenewidgets::addSprite;

namespace {

// Turns the server's friend ids into records, shows them as rows with a tick box, and sends the
// ticked friends an invitation to a private room. A round of getUserInfo calls starts in
// onGetFriendInfo or requestFriendRecords; onFriendRecord counts the replies and has the rows
// rebuilt at the last one. The friends list, tick boxes and row photos are matched by index, so
// they must keep the same order. The send button only asks for a room: sendInvitations needs that
// room's id, and onSendNotificationToFriend then enters the match. createInviteScroll has to run
// before the panel is opened, since it makes the layer and button the others use.
constexpr int kInviteZ = 10;
constexpr int kFriendsTag = 101;
constexpr int kNoFriendsTag = 102;
constexpr engine::Color3B kListBarColor{189, 78, 0};

std::unique_ptr<engine::ScrollView> makeList(engine::Size view, float rowsHeight) {
    auto scroll = engine::ScrollView::create(view);
    scroll->setBounceEnabled(true);
    scroll->setScrollBarEnabled(true);
    scroll->setScrollBarColor(kListBarColor);
    scroll->setScrollBarAutoHide(false);
    // The content is never shorter than the view: three rows need 360 and get 520, while six rows
    // need 720 and scroll.
    scroll->setInnerContainerSize({500, rowsHeight > view.height ? rowsHeight : view.height});
    return scroll;
}

}  // namespace

// The fee becomes a double because that is the JSON library's number type; a whole fee is still
// written without decimals. Ann, room R7 and a fee of 500 give {"msg":"Ann invites you to play
// Ludo","room_amt":500,"room_id":"R7"}.
std::string invitationText(const std::string& name, const std::string& roomId, int fee) {
    picojson::object text;
    text["msg"] = picojson::value(name + " invites you to play Ludo");
    text["room_id"] = picojson::value(roomId);
    text["room_amt"] = picojson::value(static_cast<double>(fee));
    return picojson::value(text).serialize();
}

std::string invitationPush(const std::string& name, const std::vector<std::string>& pushIds,
                           const std::string& facebookId) {
    // The body nests two objects: the text to display under its language code, and the data for
    // the program that receives it. With no push ids the array is still sent, only empty.
    picojson::object contents;
    contents["en"] = picojson::value(name + " invites you to play Ludo");
    picojson::array ids;
    for (const std::string& id : pushIds) ids.emplace_back(id);
    picojson::object data;
    data["user_name"] = picojson::value(name);
    // These keys and values travel exactly as spelled here, so a reader has to look for the same
    // spelling.
    data["oparations"] = picojson::value("invitations");
    data["user_id"] = picojson::value(facebookId);
    picojson::object push;
    push["contents"] = picojson::value(contents);
    push["include_player_ids"] = picojson::value(ids);
    push["data"] = picojson::value(data);
    return picojson::value(push).serialize();
}

// --- Friend records --------------------------------------------------------------------------

void MenuMain::requestFriendRecords() {
    GameController* gc = GameController::getInstance();
    // Both counters are set before the first getUserInfo call, so that even a reply delivered
    // during the call counts towards this round.
    friendReplies = 0;
    friendExpected = static_cast<int>(gc->friendsList.size());
    friendIds.clear();
    // The ids are copied out before the list is cleared, because onFriendRecord appends a fresh
    // record for each reply; keeping the old ones would list those friends twice.
    for (const Friends& f : gc->friendsList) friendIds.push_back(f.userId);
    gc->friendsList.clear();
    for (const std::string& id : friendIds) SEngineIO::getInstance()->getUserInfo(id);
}

// An error leaves the friends and the button as they were. A null button means the panel has not
// been built, and the reply is dropped.
void MenuMain::onGetFriendInfo(int err, const std::vector<std::string>& ids) {
    if (err != 0 || inviteSendButton == nullptr) return;
    GameController* gc = GameController::getInstance();
    // With no friends the same button turns into one for inviting new people. The tag matters
    // beyond the picture: updateInviteScroll reads it to keep the button enabled although there
    // are no rows.
    if (ids.empty()) {
        inviteSendButton->loadTextures("inviteNewBtn.png", "inviteNewBtn.png");
        inviteSendButton->setTag(kNoFriendsTag);
        inviteSendButton->setEnabled(true);
        inviteSendButton->setOpacity(255);
        return;
    }
    // The picture and tag are set back here, as an earlier reply may have switched them to the
    // no-friends pair.
    inviteSendButton->loadTextures("send_request_button.png", "send_request_button.png");
    inviteSendButton->setTag(kFriendsTag);
    friendReplies = 0;
    friendExpected = static_cast<int>(ids.size());
    friendIds = ids;
    // The list empties now but the rows on screen are not touched here, so for a while there can
    // be more tick boxes than friends.
    gc->friendsList.clear();
    for (const std::string& id : ids) SEngineIO::getInstance()->getUserInfo(id);
}

// Handles one reply of the round. Records are appended in the order the replies arrive, which need
// not be the order of friendIds.
void MenuMain::onFriendRecord(const rapidjson::Value& data) {
    GameController* gc = GameController::getInstance();
    const std::string id = online::stringMember(data, "_id");
    ++friendReplies;
    Friends f;
    f.userId = id;
    f.name = cutName(online::stringMember(data, "uname"), 9, "..");
    f.pushId = online::stringMember(data, "pushid");
    gc->friendsList.push_back(f);
    // The record is already in the list when the photo is asked for, so a picture handed to
    // showFriendPhoto finds an entry with this id.
    SEngineIO::getInstance()->downloadProfilePhotoOf(id);
    // The rows are rebuilt once per round, not once per reply: with three expected, the first two
    // replies stop here and the third goes on.
    if (friendReplies != friendExpected) return;
    updateInviteScroll(0);
    // The timer is dropped before it is set again under the same key, so a later round restarts it
    // instead of adding another.
    unschedule("checkNotification");
    schedule(
        "checkNotification", [this](float dt) { checkNotification(dt); }, 10, kRepeatForever, 1);
    // Players connected through Facebook have the loading layer taken away only now, when their
    // friends are in; for others it is not touched here.
    if (gc->getStringForKey("connectAs", "") == "facebook") hideLoadingLayer(0);
}

void MenuMain::showFriendPhoto(const std::string& id,
                               const std::shared_ptr<engine::Texture>& picture) {
    GameController* gc = GameController::getInstance();
    for (std::size_t k = 0; k < gc->friendsList.size(); ++k) {
        if (gc->friendsList[k].userId != id) continue;
        // The picture is kept in the record as well as drawn, because updateInviteScroll makes new
        // row sprites and takes their photos from there.
        gc->friendsList[k].photo = picture;
        // A record may have no row yet: with three rows drawn and a fourth friend just added,
        // index 3 only stores the picture and the next rebuild shows it.
        if (k < invitePhotos.size() && invitePhotos[k] != nullptr)
            showPhoto(*invitePhotos[k], picture);
    }
}

// --- Invitation panel ------------------------------------------------------------------------

void MenuMain::createInviteScroll(float) {
    const engine::Vec2 c = centre();
    auto layer = engine::Layer::create();
    layer->setName("inviteLayer");
    layer->setVisible(false);
    // The scene owns the layer from here on and inviteLayer only points at it. It stays hidden
    // until openInvitePanel.
    inviteLayer = addChild(std::move(layer), kInviteZ);
    inviteLayer->addChild(engine::LayerColor::create({17, 17, 17, 150}));
    engine::Sprite* box = addSprite(*inviteLayer, "boxBg.png", c);
    inviteBox = box;
    const engine::Size boxSize = scenewidgets::drawnSize(*box);
    addSprite(*inviteLayer, "inviteTitle.png", {c.x, c.y + boxSize.height / 2});
    inviteSendButton = addButton(
        *inviteLayer, "send_request_button.png", {c.x, c.y - 270}, 150,
        [this](engine::Button* b) { inviteFrndsBtnCallBack(b); }, "inviteSend", kFriendsTag);
    inviteSendButton->setOpacity(150);
    inviteSendButton->setEnabled(false);
    addButton(
        *inviteLayer, "close_button.png", {c.x + 260, c.y + 360}, 150,
        [this](engine::Button* b) { inviteFrndsCloseBtnCallBack(b); }, "inviteClose");
    // This comes last because it measures inviteBox and sets the state of inviteSendButton.
    updateInviteScroll(0);
}

// Rebuilds all rows from the friends list, with new tick boxes, so ticks made before are lost.
// Before createInviteScroll has run there is no layer and nothing happens.
void MenuMain::updateInviteScroll(float) {
    if (inviteLayer == nullptr) return;
    GameController* gc = GameController::getInstance();
    if (inviteList != nullptr) inviteList->removeFromParent();
    const int n = static_cast<int>(gc->friendsList.size());
    auto scroll = makeList({520, 520}, 120.0f * static_cast<float>(n));
    const engine::Vec2 c = centre();
    const engine::Size boxSize = scenewidgets::drawnSize(*inviteBox);
    scroll->setPosition(c.x - boxSize.width / 2 + 40, c.y - boxSize.height / 2 + 150);
    scroll->setName("inviteList");
    engine::Node& inner = *scroll->getInnerContainer();
    // These pointers lead into the list just removed, so they are emptied before the new rows are
    // added.
    inviteChecks.clear();
    invitePhotos.clear();
    if (n == 0) {
        scenewidgets::addOutlinedLabel(inner, "No Friends", 35, {0, 0}, {250, 260})
            ->setName("inviteEmpty");
    }
    inviteSendButton->setOpacity(n == 0 ? 150 : 255);
    // With no rows the button stays enabled only under the no-friends tag, where a tap shares
    // instead of inviting.
    inviteSendButton->setEnabled(n != 0 || inviteSendButton->getTag() == kNoFriendsTag);
    for (int k = 1; k <= n; ++k) {
        const Friends& f = gc->friendsList[k - 1];
        // From the top of the list, also when the rows do not fill it.
        const float top = 120.0f * n > 520 ? 120.0f * n : 520;
        // The first row's centre lies half a row below the top. Two friends fit the view, so top
        // is 520 and the rows sit at 460 and 340; six friends give a top of 720 and rows from 660
        // down to 60.
        const float y = top - 60 - 120.0f * (k - 1);
        char number[16];
        std::snprintf(number, sizeof number, "%d.", k);
        scenewidgets::addOutlinedLabel(inner, number, 35, {0, 0}, {25, y});
        engine::Sprite* photo = addSprite(inner, "avtar_box.png", {90, y});
        photo->setScale(0.5f);
        if (f.photo) showPhoto(*photo, f.photo);
        invitePhotos.push_back(photo);
        const std::string shown = cutName(f.name, 10, "..");
        engine::Label* name =
            scenewidgets::addOutlinedLabel(inner, shown, 30, {0, 0}, {155, y - 15});
        name->setAnchorPoint({0, 0});
        name->setName("inviteName" + std::to_string(k));
        auto check = engine::CheckBox::create("checkbox2.png", "checkbox1.png");
        check->setPosition(430, y);
        check->setName("inviteCheck" + std::to_string(k));
        // Pushed in row order, so entry k - 1 belongs to friend k - 1; updateGame and
        // sendInvitations depend on this.
        inviteChecks.push_back(inner.addChild(std::move(check)));
    }
    inviteList = inviteLayer->addChild(std::move(scroll));
}

// Opens only when no other panel or notice is up. The room choice opens on top straight away, and
// the panel's close button ignores taps until that is done.
void MenuMain::openInvitePanel(engine::Button*) {
    if (isProfileOpen || isProfileEditOpen || isRoomChoiceOpen || isNotificationOpen ||
        isRoomNoticeShown || isInvitePanelOpen || isBusy || isCodePanelOpen || isVideoBonusOpen ||
        dailyBonusShown())
        return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(scenewidgets::kPressSound);
    isInvitePanelOpen = true;
    inviteLayer->setVisible(true);
    // A count of four lets updateGame accept up to three ticked friends, the player taking the
    // fourth seat.
    gc->playerCount = 4;
    openRoomChoice();
}

void MenuMain::updateGame(float) {
    GameController* gc = GameController::getInstance();
    // An empty list leaves before the button is touched; otherwise the one for inviting new people
    // would be disabled for having no ticks.
    if (!isInvitePanelOpen || gc->friendsList.empty() || inviteSendButton == nullptr) return;
    int ticked = 0;
    for (engine::CheckBox* check : inviteChecks) ticked += check->isSelected() ? 1 : 0;
    // With a playerCount of 4, one to three ticks enable the button, and none or four dim it.
    const bool allowed = ticked >= 1 && ticked <= gc->playerCount - 1;
    inviteSendButton->setOpacity(allowed ? 255 : 150);
    inviteSendButton->setEnabled(allowed);
}

void MenuMain::inviteFrndsBtnCallBack(engine::Button*) {
    GameController* gc = GameController::getInstance();
    // This comes ahead of the panel checks, so with no friends a tap always leads to sharing.
    if (gc->friendsList.empty()) {
        gc->getExtras()->showShareContent("", "", 0);
        return;
    }
    if (!isInvitePanelOpen || isBusy || isRoomChoiceOpen) return;
    gc->playSFX(scenewidgets::kPressSound);
    bool any = false;
    for (engine::CheckBox* check : inviteChecks) any = any || check->isSelected();
    if (!any) {
        showLobbyMessage("Not Allowed....");
        return;
    }
    // Set before the request, so the flag is already true when the room's answer comes.
    gc->isPrivateRoom = true;
    SEngineIO::PropertyMap property;
    property["m"] = "1";
    property["t"] = std::to_string(gc->matchFee);
    SEngineIO::getInstance()->createRoom(4, kTurnMilliseconds, true, true, false, false, 0, 0,
                                         property, "");
}

// Reads the tick boxes now, not when the button was tapped, so the rows must not be rebuilt while
// the room is being made.
void MenuMain::sendInvitations(const SEngineIO::roomInfo& room) {
    GameController* gc = GameController::getInstance();
    const std::string name = gc->getStringForKey("facebookName", "");
    // Built by the JSON library: a name with quotes or backslashes stays one text member.
    const std::string text = invitationText(name, room.roomId, gc->matchFee);
    std::vector<std::string> pushIds;
    // Both lengths are tested because a new round of records empties the friends list while the
    // old tick boxes remain.
    for (std::size_t k = 0; k < inviteChecks.size() && k < gc->friendsList.size(); ++k) {
        if (!inviteChecks[k]->isSelected()) continue;
        SEngineIO::getInstance()->sendNotificationToFriend(gc->friendsList[k].userId, text);
        pushIds.push_back(gc->friendsList[k].pushId);
    }
    // The notifications above go out one per friend, while a single push carries the ids of all
    // ticked friends.
    push::postNotification(invitationPush(name, pushIds, gc->getStringForKey("facebookID", "")));
}

void MenuMain::onSendNotificationToFriend(int err) {
    if (err != 0) return;
    GameController* gc = GameController::getInstance();
    gc->noOfColorSelected.fill(false);
    // Seats are filled from 0: a playerCount of 2 marks seats 0 and 1. The second test keeps the
    // index within the four seats.
    for (int seat = 0; seat < gc->playerCount && seat < 4; ++seat)
        gc->noOfColorSelected[seat] = true;
    enterMatch(5);
}

// Serves two panels: it closes the invitation panel if that is open, else the notification panel.
// Neither closes while the room choice is up.
void MenuMain::inviteFrndsCloseBtnCallBack(engine::Button*) {
    if (isBusy) return;
    GameController* gc = GameController::getInstance();
    if (isInvitePanelOpen && !isRoomChoiceOpen) {
        gc->playSFX(scenewidgets::kPressSound);
        isInvitePanelOpen = false;
        inviteLayer->setVisible(false);
        // The rows outlive the closing, so the ticks are taken off by hand and the panel opens
        // next time with none.
        for (engine::CheckBox* check : inviteChecks) check->setSelected(false);
    } else if (!isRoomChoiceOpen && isNotificationOpen) {
        isNotificationOpen = false;
        notificationLayer->setVisible(false);
        gc->playSFX(scenewidgets::kPressSound);
    }
}

// --- Friends coming and going ----------------------------------------------------------------

void MenuMain::onOnlineFriendNotification(int err, const std::string& name, int onOff) {
    if (err != 0) return;
    const std::string shown = cutName(name, 10, "...");
    // Zero means offline; any other value reads as online.
    const std::string text = shown + (onOff == 0 ? " is offline" : " is online");
    const engine::Vec2 c = centre();
    // A newer notice replaces one still sliding past: two on the same line read as neither.
    if (engine::Node* shown = getChildByName("friendOnline")) shown->removeFromParent();
    auto label = scenewidgets::makeOutlinedLabel(text, 30);
    // Starts one screen width left of the centre, slides in, waits, and leaves by the same
    // distance to the right: 1 + 1.5 + 1 seconds. The last action removes the label, so nothing
    // else has to.
    label->setPosition(c.x - winSize.width, c.y + 300);
    label->setName("friendOnline");
    engine::Label* shownLabel = addChild(std::move(label), 1000);
    shownLabel->runAction(engine::Sequence::create(
        engine::MoveTo::create(1, {c.x, c.y + 300}), engine::DelayTime::create(1.5f),
        engine::MoveTo::create(1, {c.x + winSize.width, c.y + 300}), engine::RemoveSelf::create()));
    GameController::getInstance()->playSFX("sfx_notification.mp3");
}
