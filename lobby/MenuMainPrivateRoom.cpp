// Private rooms with codes: the code panel, joining by code, creating a code room and the
// notice shown when a join had to be undone.
#include <rapidjson/document.h>

#include <cctype>
#include <string>

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "app/TurnTiming.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "lobby/MenuMain.h"
#include "online/JsonMember.h"
#include "online/SEngineIO.h"

using scenewidgets::addButton;
using scenewidgets::addSprite;

namespace {

// The stacking orders leave the code panel above the profile panels, which use 5, and put the room
// notice one above the room grid's 50.
constexpr int kCodePanelZ = 11;
constexpr int kRoomNoticeZ = 51;
// With the field's limit of 8 characters, codes of 6 to 8 characters get past the length check.
constexpr std::size_t kShortestCode = 6;
constexpr const char* kInvalidCode = "Invalid Code...!";
constexpr const char* kStartedText = " you cannot join. Game is already started.";
constexpr const char* kCreatorLeftText = "room creator has left the room.";

// The room a code names: its first two characters as a decimal number, or -1 when they are not
// two digits.
int roomIndexOfCode(const std::string& code) {
    // The size test has to come first, because code[0] and code[1] are read right after it. The
    // casts matter too: isdigit is undefined for a negative char, which a typed non-ASCII letter
    // can give.
    if (code.size() < 2 || !std::isdigit(static_cast<unsigned char>(code[0])) ||
        !std::isdigit(static_cast<unsigned char>(code[1])))
        return -1;
    // "07ABCD" gives 0 * 10 + 7 = 7. The result lies between 0 and 99, so the caller still has to
    // compare it with the number of rooms.
    return (code[0] - '0') * 10 + (code[1] - '0');
}

// The text is taken by value, so the caller's string keeps its own spelling.
std::string inCapitals(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

}  // namespace

// Builds the panel once and leaves it hidden; closeCodePanel hides it again without destroying it.
// The pointers kept here (codeBox, codeField, codePlayButton) are used by the handlers below, so
// this must have run before any of them.
void MenuMain::createCodeDetailLayer() {
    const engine::Vec2 c = centre();
    codePanelLayer = addChild(engine::Layer::create(), kCodePanelZ);
    codePanelLayer->setName("codePanel");
    codePanelLayer->setVisible(false);
    codePanelLayer->addChild(engine::LayerColor::create({17, 17, 17, 150}));
    engine::Sprite* box = addSprite(*codePanelLayer, "ratebg.png", c);
    codeBox = box;
    const engine::Size size = box->getContentSize();
    const engine::Vec2 middle{size.width / 2, size.height / 2};
    addSprite(*box, "joinRoomTitle.png", {middle.x, size.height});

    const engine::Size fieldSize{470, 90};
    const float fieldLeft = 55;
    // The field is placed by its centre: a left edge of 55 and a width of 470 give x = 55 + 235 =
    // 290 inside the box.
    const engine::Vec2 fieldCentre{fieldLeft + fieldSize.width / 2, middle.y + 130};
    engine::Sprite* back = addSprite(*box, "codeEnterBox.png", {fieldCentre.x - 10, fieldCentre.y});
    (void)back;
    engine::Sprite* fieldBg = addSprite(*box, "player_name_box1.png", fieldCentre);
    const engine::Size bgSize = fieldBg->getContentSize();
    // The background picture is stretched to the field's 470 by 90. A picture without a size is
    // left unscaled, as the division would otherwise be by zero.
    if (bgSize.width > 0 && bgSize.height > 0) {
        fieldBg->setScaleX(fieldSize.width / bgSize.width);
        fieldBg->setScaleY(fieldSize.height / bgSize.height);
    }
    auto field =
        engine::TextField::create("TAP TO ENTER ROOM CODE", scenewidgets::kFont, 30, fieldSize);
    field->setName("roomCode");
    field->setPosition(fieldCentre);
    field->setTextColor({255, 255, 255, 255});
    field->setPlaceholderColor({255, 255, 255, 255});
    field->setInputCase(engine::InputCase::Sentence);
    field->setReturnKind(engine::ReturnKind::Done);
    field->setMaxLength(8);
    // The field starts hidden and disabled, and so does the play button below; createCodeRoom sets
    // both back to this state.
    field->setVisible(false);
    field->setEnabled(false);
    // The box takes ownership of the field; codeField is a plain pointer that stays valid only as
    // long as the box keeps its child.
    codeField = box->addChild(std::move(field), 2);

    addSprite(*box, "roomCodeTxt.png", {middle.x, middle.y - 20});
    codePlayButton = addButton(
        *box, "Play_button.png", {middle.x, 100}, 0,
        [this](engine::Button* b) { codeDetailsOption(b); }, "codePlay", 1);
    codePlayButton->setVisible(false);
    codePlayButton->setEnabled(false);
    addButton(
        *box, "close_button.png", {size.width - 25, size.height - 10}, 150,
        [this](engine::Button* b) { backBtnCallBack(b); }, "codeClose", 1);
}

// The flag and the visibility change together, because the join and room handlers go by
// isCodePanelOpen to tell a code join from other joins.
void MenuMain::closeCodePanel() {
    isCodePanelOpen = false;
    codePanelLayer->setVisible(false);
}

// Puts a red line on the box, in the box's own coordinates, so it needs the panel to be built.
void MenuMain::showCodeMessage(const std::string& text) {
    auto label = scenewidgets::makeOutlinedLabel(text, 30);
    label->setTextColor({255, 0, 0, 255});
    label->setPosition(codeBox->getContentSize().width / 2, 180);
    label->setName("codeMessage");
    engine::Label* shown = codeBox->addChild(std::move(label), 5);
    // The label removes itself after two seconds, so no pointer to it is kept.
    shown->runAction(
        engine::Sequence::create(engine::DelayTime::create(2), engine::RemoveSelf::create()));
}

// Checks the code locally, then the balance, and only then asks the server. "03ab12" names room 3,
// takes its fee from roomFeeCoins[3] and is sent as "03AB12"; the outcome is handled in
// onJoinRoomWithRoomIDDone. The tag 1 is the one given to the play button when the panel was
// built.
void MenuMain::codeDetailsOption(engine::Button* sender) {
    if (!isCodePanelOpen || sender == nullptr || sender->getTag() != 1) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(scenewidgets::kPressSound);
    const std::string typed = codeField->getText();
    const int room = roomIndexOfCode(typed);
    // A code must name a room of the configuration; anything else is refused like a short one.
    if (typed.size() < kShortestCode || room < 0 ||
        room >= static_cast<int>(gc->roomFeeCoins.size())) {
        showCodeMessage(kInvalidCode);
        return;
    }
    const std::string code = inCapitals(typed);
    // The index is within the list here, since the check above has returned for the rest. A
    // balance equal to the fee is enough; a smaller one closes the panel without a request.
    gc->matchFee = gc->roomFeeCoins[room];
    if (gc->coins < gc->matchFee) {
        closeCodePanel();
        return;
    }
    showLoadingLayer(0);
    SEngineIO::getInstance()->joinRoomWithRoomID("", code, true);
}

// Relies on matchFee and selectedRoom, which selectRoomPlayCallBack sets before it schedules the
// step towards a code room. The entry controls are hidden because the creator has no code to type.
void MenuMain::createCodeRoom() {
    GameController* gc = GameController::getInstance();
    showLoadingLayer(0);
    codePlayButton->setVisible(false);
    codePlayButton->setEnabled(false);
    codeField->setVisible(false);
    codeField->setEnabled(false);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "0%d", selectedRoom);
    // The fee travels as text under "t", the same key the quick match uses in its seat request.
    SEngineIO::getInstance()->createRoom(4, kTurnMilliseconds, true, true, false, false, 0, 0,
                                         {{"m", "3"},
                                          {"user_id", gc->getStringForKey("userID", "")},
                                          {"t", std::to_string(gc->matchFee)}},
                                         prefix);
}

// A failure gives the lobby back to the player. A success goes one of two ways: with the
// invitation panel open the room is passed to sendInvitations, otherwise a "Friends" game stores
// its code and enters the match.
void MenuMain::onCreateRoomDone(int err, const SEngineIO::roomInfo& room,
                                const rapidjson::Value& document) {
    GameController* gc = GameController::getInstance();
    if (err != 0) {
        if (playButton != nullptr) playButton->setEnabled(true);
        hideLoadingLayer(0);
        return;
    }
    // The seat count is taken over before the branches, so both ways work with the size of the
    // room that was really created.
    gc->playerCount = room.noMaxUser;
    if (isInvitePanelOpen) {
        sendInvitations(room);
        return;
    }
    if (gc->getStringForKey("playWith", "") != "Friends") return;
    gc->isPrivateRoom = true;
    // The code stays empty when the answer has no "data" member; the match is entered all the
    // same.
    std::string code;
    if (const auto* data = online::findMember(document, "data"))
        code = online::stringMember(*data, "room_code");
    gc->setStringForKey("codeShare", code);
    gc->noOfColorSelected.fill(true);
    enterMatch(4);
}

// Sorts the answer to a join by room ID. Error 1 is reported to the player, a started room or one
// without its creator is left again, and the rest enter the match. For the rooms that are left, a
// stored flag carries the reason to createDeleteRoomIns, which shows it when the lobby is built.
void MenuMain::onJoinRoomWithRoomIDDone(int err, const SEngineIO::roomInfo& room,
                                        const SEngineIO::Seats& seats) {
    GameController* gc = GameController::getInstance();
    if (err == 1) {
        // With the code panel open the player stays there and can type another code; a join from
        // elsewhere has no field to correct and changes the scene instead.
        if (isCodePanelOpen) {
            hideLoadingLayer(0);
            showCodeMessage(kInvalidCode);
        } else {
            gc->createScene(2, 0);
        }
        return;
    }
    if (err != 0) return;
    if (room.roomState == 1) {
        gc->setBoolForKey("isGameStarted", true);
        SEngineIO::getInstance()->leaveRoom();
        return;
    }
    gc->playerCount = room.noMaxUser;
    // Marks the first seats as taken: a room for 2 gives true, true, false, false. The bound of 4
    // keeps the index inside the array if the server reports a larger room.
    gc->noOfColorSelected.fill(false);
    for (int seat = 0; seat < gc->playerCount && seat < 4; ++seat)
        gc->noOfColorSelected[seat] = true;
    // The number passed to enterMatch depends on the way in: 5 from an invitation or notification,
    // 0 with no panel open, 4 for a code room.
    if (isInvitePanelOpen || isNotificationOpen) {
        enterMatch(5);
        return;
    }
    if (!isCodePanelOpen) {
        enterMatch(0);
        return;
    }
    // A code room is entered only while its creator is among the seats. Blank user IDs are
    // skipped, so a blank owner ID cannot match a blank seat.
    bool creatorPresent = false;
    for (const SEngineIO::userInfo& user : seats)
        if (!user.userID.empty() && user.userID == room.roomOwnerID) creatorPresent = true;
    if (creatorPresent && !seats.empty()) {
        enterMatch(4);
        return;
    }
    gc->setBoolForKey("isRoomDeleted", true);
    SEngineIO::getInstance()->leaveRoom();
}

// Builds the notice hidden, then shows it at once if a join left one of its two flags behind.
// tellRefundedFee uses the same layer and label for its own text, so both must exist before it can
// show anything.
void MenuMain::createDeleteRoomIns() {
    GameController* gc = GameController::getInstance();
    const engine::Vec2 c = centre();
    isRoomNoticeShown = false;
    roomNoticeLayer = addChild(engine::Layer::create(), kRoomNoticeZ);
    roomNoticeLayer->setName("roomNotice");
    roomNoticeLayer->setVisible(false);
    roomNoticeLayer->addChild(engine::LayerColor::create({0, 0, 0, 150}));
    engine::Sprite* box = addSprite(*roomNoticeLayer, "userBanBg.png", c);
    const engine::Size size = box->getContentSize();
    // Read into a local because the flag is cleared further down. If both flags are set, the text
    // about the started game wins.
    const bool started = gc->getBoolForKey("isGameStarted", false);
    auto text =
        scenewidgets::makeOutlinedLabel(started ? kStartedText : kCreatorLeftText, 35, {380, 200});
    text->setName("roomNoticeText");
    text->setPosition(size.width / 2, size.height / 2 + 40);
    roomNoticeLabel = box->addChild(std::move(text), 1);
    engine::Button* ok = addButton(
        *box, "okayBtn.png", {size.width / 2, 70}, 200,
        [this](engine::Button* b) { roomDeleteOkBtnCallBack(b); }, "roomNoticeOk");
    ok->setScale(0.7f);
    if (gc->getBoolForKey("isRoomDeleted", false) || started) {
        isRoomNoticeShown = true;
        // Both flags are cleared as the notice appears; left set, they would bring it back each
        // time the lobby is built.
        gc->setBoolForKey("isRoomDeleted", false);
        gc->setBoolForKey("isGameStarted", false);
        roomNoticeLayer->setVisible(true);
    }
}

// The flag guards against a tap while no notice is up, and clearing it lets profileImg and
// askRoomAmt react again.
void MenuMain::roomDeleteOkBtnCallBack(engine::Button*) {
    if (!isRoomNoticeShown) return;
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    roomNoticeLayer->setVisible(false);
    isRoomNoticeShown = false;
}
