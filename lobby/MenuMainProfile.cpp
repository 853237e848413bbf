// The online lobby's profile panel (picture, name, flag, statistics) and its editor for guests:
// a new name, one of six built-in avatars, or a picture from the camera or the gallery.
#include <cstdio>
#include <memory>
#include <string>

#include "app/ChipsFormat.h"
#include "app/DisplayName.h"
#include "app/GameController.h"
#include "app/PhotoPicture.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "lobby/MenuMain.h"
#include "online/SEngineIO.h"
#include "platform/Extras.h"

using scenewidgets::addButton;
using scenewidgets::addSprite;

namespace {

// The profile and its editor share one stacking order; the handlers swap them so that one is
// hidden when the other is shown.
constexpr int kProfileZ = 5;
// kNameLimitText spells out this number, so the two have to change together.
constexpr int kNameCharacters = 11;
// What the lobby's name label has room for.
constexpr std::size_t kShownNameCharacters = 9;
constexpr engine::Color3B kScrollBarColor{255, 184, 0};
constexpr engine::Color4B kBlackOutline{0, 0, 0, 255};
constexpr const char* kNameLimitText = "11 characters at most";
constexpr float kNameLimitSeconds = 2;

// A short line under the name field, each time typing goes past its limit.
class NameLimitNotice : public engine::TextFieldDelegate {
  public:
    // An earlier notice is removed first, so that typing on past the limit renews the line and its
    // two seconds instead of piling up labels.
    void textTooLong(engine::TextField* field) override {
        engine::Node* parent = field->getParent();
        if (parent == nullptr) return;
        if (engine::Node* old = parent->getChildByName("profileNameLimit")) old->removeFromParent();
        // Right under the box, by its right end: the save button sits below the middle.
        auto label = scenewidgets::makeOutlinedLabel(kNameLimitText, 22);
        label->setTextColor({255, 184, 0, 255});
        label->setName("profileNameLimit");
        // The label hangs by its right end. For the 300 by 76 name field it ends 150 to the right
        // of the field's centre and 38 + 10 = 48 below it.
        label->setAnchorPoint({1, 0.5f});
        const engine::Vec2 at = field->getPosition();
        const engine::Size box = field->getContentSize();
        label->setPosition(at.x + box.width / 2, at.y - box.height / 2 - 10);
        engine::Label* shown = parent->addChild(std::move(label), 5);
        shown->runAction(engine::Sequence::create(engine::DelayTime::create(kNameLimitSeconds),
                                                  engine::RemoveSelf::create()));
    }
};

// One fixed path for the player's own picture: createProfileLayer looks whether it exists and
// showAvatar loads it anew after a change.
std::string avatarFile() {
    return engine::Director::instance().files().writablePath() + "guest_profile.png";
}

// Numbers run from 1 to 6, so 3 gives "profile3.png". Callers test for 0 first, which stands for
// no built-in picture.
std::string builtInAvatar(int number) {
    char file[32];
    std::snprintf(file, sizeof file, "profile%d.png", number);
    return file;
}

// With nothing stored under "connectAs" the player counts as a guest and may edit the profile.
bool facebookUser() {
    return GameController::getInstance()->getStringForKey("connectAs", "") == "facebook";
}

// A panel's backdrop: the dark layer, the box and the gray inner box; returns the gray box.
engine::Sprite* addPanelBackdrop(engine::Layer& layer, engine::Vec2 c) {
    // The dark layer goes in first so that the two boxes are drawn over it.
    layer.addChild(engine::LayerColor::create({0, 0, 0, 190}));
    addSprite(layer, "boxBg.png", c);
    return addSprite(layer, "grayBg.png", c);
}

// anchorX decides which end stays put: 0 fixes the left end at the given point, 1 the right end,
// so a longer figure grows to the left.
engine::Label* addStatLabel(engine::Node& parent, const std::string& text, engine::Vec2 at,
                            float anchorX) {
    auto label = scenewidgets::makeOutlinedLabel(text, 33);
    label->enableOutline(kBlackOutline, 2);
    label->setAnchorPoint({anchorX, 0.5f});
    label->setPosition(at);
    return parent.addChild(std::move(label));
}

}  // namespace

// Builds the hidden profile panel around the drawn size of its gray box and title bar. It also
// fills profileAvatar, profileNameLabel and statValues, through which later handlers update the
// panel without rebuilding it.
void MenuMain::createProfileLayer() {
    const engine::Vec2 c = centre();
    auto layer = engine::Layer::create();
    layer->setName("profileLayer");
    layer->setVisible(false);
    profileLayer = addChild(std::move(layer), kProfileZ);
    engine::Sprite* gray = addPanelBackdrop(*profileLayer, c);
    const engine::Size graySize = scenewidgets::drawnSize(*gray);
    // The lower left corner of the gray box, from its centre and drawn size: a box 500 wide
    // centred at x = 360 would start at 110. The edit button, close button and list are placed
    // from it.
    const engine::Vec2 grayOrigin{c.x - graySize.width / 2, c.y - graySize.height / 2};

    engine::Sprite* titleBar =
        addSprite(*profileLayer, "profileLayerTitleBg.png", {c.x, c.y + graySize.height / 2 + 50});
    const engine::Size barSize = scenewidgets::drawnSize(*titleBar);
    const engine::Vec2 barOrigin{titleBar->getPosition().x - barSize.width / 2,
                                 titleBar->getPosition().y - barSize.height / 2};
    const engine::Vec2 framePos{barOrigin.x + 90, barOrigin.y + barSize.height / 2 + 5};
    addSprite(*profileLayer, "profilePhotoBg.png", framePos);
    // A picture saved earlier is shown straight away; without the file the placeholder is used.
    const bool hasFile = engine::Director::instance().files().exists(avatarFile());
    profileAvatar = addButton(*profileLayer, hasFile ? avatarFile() : "avtar_box.png", framePos, 0,
                              nullptr, "profileAvatar");
    profileAvatar->setScale(0.7f);
    // This button only holds a picture and has no handler. Being a button lets showAvatarPicture
    // and showOwnPicture treat it like the other two holders.
    profileAvatar->setEnabled(false);

    GameController* gc = GameController::getInstance();
    auto name = scenewidgets::makeOutlinedLabel(
        facebookUser() ? gc->getStringForKey("facebookName", "") : gc->getStringForKey("uName", ""),
        25);
    name->setAnchorPoint({0, 0.5f});
    name->setPosition(framePos.x + 70, framePos.y + 15);
    name->setName("profileName");
    profileNameLabel = profileLayer->addChild(std::move(name));
    profileFlag = addSprite(*profileLayer, "default_Flag.png", {framePos.x + 70, framePos.y - 25});
    profileFlag->setAnchorPoint({0, 0.5f});
    profileFlag->setName("profileFlag");

    editButton = addButton(
        *profileLayer, "editBtn.png", {c.x, grayOrigin.y}, 150,
        [this](engine::Button* b) { editBtnCallBack(b); }, "profileEdit");
    // A Facebook player's name comes from that account, so the way into the editor is both hidden
    // and disabled.
    if (facebookUser()) {
        editButton->setVisible(false);
        editButton->setEnabled(false);
    }
    addButton(
        *profileLayer, "close_button.png",
        {grayOrigin.x + graySize.width + 10, grayOrigin.y + graySize.height + 25}, 150,
        [this](engine::Button* b) { panelCloseCallBack(b); }, "profileClose");

    auto scroll = engine::ScrollView::create({480, 545});
    scroll->setPosition(grayOrigin.x + 30, grayOrigin.y + 70);
    scroll->setBounceEnabled(true);
    scroll->setScrollBarEnabled(true);
    scroll->setScrollBarColor(kScrollBarColor);
    scroll->setScrollBarAutoHide(false);
    // The content is 700 high in a window of 545, which leaves 155 to scroll.
    scroll->setInnerContainerSize({520, 700});
    scroll->setName("profileStats");
    engine::Node& inner = *scroll->getInnerContainer();
    // The order of the captions is a contract with showStatistics, which writes its figures by
    // index, and with showCoins, which writes index 1. Moving a caption means moving its figure
    // there too.
    static const char* const kCaptions[7] = {
        "Level:",          "Total Coin:",     "Match Won:",     "Win Rate:",
        "2 Player Match:", "3 Player Match:", "4 Player Match:"};
    static const char* const kInitial[7] = {"1", "0", "0 of 0", "0", "0", "0", "0"};
    for (int row = 0; row < 7; ++row) {
        // Rows run downwards from the top: row 0 stands at 635 and row 6 at 35, both inside the
        // height of 700.
        const float y = 635 - 100.0f * static_cast<float>(row);
        addSprite(inner, "txtPanelBg.png", {190, y});
        addStatLabel(inner, kCaptions[row], {190 - 175, y}, 0);
        // Captions start at x = 15 and values end at x = 430, so the two grow towards each other
        // within a row.
        statValues[row] = addStatLabel(inner, kInitial[row], {190 + 240, y}, 1);
        statValues[row]->setName("profileStat" + std::to_string(row));
    }
    profileLayer->addChild(std::move(scroll));
}

// Builds the hidden editor. Two numbers tie its handlers together: pickedAvatar is the choice
// being tried out and savedAvatar the one last accepted; 0 in either means that no built-in
// picture is chosen.
void MenuMain::createProfileEditLayer() {
    const engine::Vec2 c = centre();
    auto layer = engine::Layer::create();
    layer->setName("profileEditLayer");
    layer->setVisible(false);
    profileEditLayer = addChild(std::move(layer), kProfileZ);
    engine::Sprite* gray = addPanelBackdrop(*profileEditLayer, c);
    const engine::Size graySize = scenewidgets::drawnSize(*gray);
    const engine::Vec2 grayOrigin{c.x - graySize.width / 2, c.y - graySize.height / 2};

    addButton(
        *profileEditLayer, "close_button.png",
        {grayOrigin.x + graySize.width + 10, grayOrigin.y + graySize.height + 25}, 150,
        [this](engine::Button* b) { panelCloseCallBack(b); }, "profileEditClose");
    // The save button sits 30 below the gray box's lower edge, and the name row, 100 higher, ends
    // up 70 above that edge.
    const float saveY = grayOrigin.y - 30;
    addButton(
        *profileEditLayer, "saveBtn.png", {c.x, saveY}, 150,
        [this](engine::Button* b) { saveBtnCallBack(b); }, "profileSave");
    addButton(
        *profileEditLayer, "button_camera.png", {c.x - 165, grayOrigin.y + 190}, 150,
        [this](engine::Button* b) { openCameraCallBack(b); }, "profileCamera");
    addButton(
        *profileEditLayer, "button_gallery.png", {c.x + 165, grayOrigin.y + 190}, 150,
        [this](engine::Button* b) { openGalleryCallBack(b); }, "profileGallery");
    addSprite(*profileEditLayer, "profilePhotoBg.png", {c.x, grayOrigin.y + 190})->setScale(1.5f);
    editAvatar = addButton(*profileEditLayer, "avtar_box.png", {c.x, grayOrigin.y + 190}, 0,
                           nullptr, "profileEditAvatar");
    // Shows the current pick and takes no taps; the choices are made in the list below or through
    // the camera and gallery buttons.
    editAvatar->setEnabled(false);

    const float nameY = saveY + 100;
    auto caption = scenewidgets::makeOutlinedLabel("Name:", 40);
    caption->setPosition(c.x - 168, nameY);
    profileEditLayer->addChild(std::move(caption));
    engine::Sprite* fieldBox =
        addSprite(*profileEditLayer, "player_name_box1.png", {c.x - 168 + 250, nameY});
    // The box picture is stretched to the same 300 by 76 as the field lying on it; a picture
    // without a size is skipped to avoid dividing by zero.
    const engine::Size boxSize = scenewidgets::drawnSize(*fieldBox);
    if (boxSize.width > 0 && boxSize.height > 0)
        fieldBox->setScale(300 / boxSize.width, 76 / boxSize.height);
    auto field =
        engine::TextField::create("Username", scenewidgets::kFont, 40, engine::Size{300, 76});
    field->setPosition(c.x - 168 + 250, nameY);
    field->setTextColor({255, 255, 255, 255});
    field->setInputCase(engine::InputCase::Sentence);
    field->setReturnKind(engine::ReturnKind::Done);
    field->setMaxLength(kNameCharacters);
    field->setName("profileNameField");
    field->setText(GameController::getInstance()->getStringForKey("uName", ""));
    // The lobby owns the notice and the field gets only a plain pointer, so nameLimitNotice must
    // not be reset while the field can still report typing.
    nameLimitNotice = std::make_unique<NameLimitNotice>();
    field->setDelegate(nameLimitNotice.get());
    profileNameField = profileEditLayer->addChild(std::move(field));

    auto scroll = engine::ScrollView::create({520, 345});
    scroll->setPosition(grayOrigin.x + 5, grayOrigin.y + 265);
    scroll->setBounceEnabled(true);
    scroll->setScrollBarEnabled(true);
    scroll->setScrollBarColor(kScrollBarColor);
    scroll->setScrollBarAutoHide(false);
    scroll->setInnerContainerSize({520, 310});
    scroll->setName("profileAvatars");
    engine::Node& inner = *scroll->getInnerContainer();
    // The positions go by index: choice k stands at kChoices[k], carries tag k and shows picture k
    // + 1, in two rows of three.
    static constexpr engine::Vec2 kChoices[6] = {{100, 250}, {245, 250}, {390, 250},
                                                 {100, 95},  {245, 95},  {390, 95}};
    for (int k = 0; k < 6; ++k)
        avatarChoices[k] = addButton(
            inner, builtInAvatar(k + 1), kChoices[k], 0,
            [this](engine::Button* b) { profileChoiceCallBack(b); },
            "profileChoice" + std::to_string(k + 1), k);
    // The frame is a child of the same container as the choices, so profileChoiceCallBack can move
    // it by copying a button's position.
    avatarFrame = addSprite(inner, "profilePhotoBg.png", kChoices[0], 1);
    avatarFrame->setScale(1.5f);
    profileEditLayer->addChild(std::move(scroll));

    // Asked for at the end, when the editor's widgets are in place for whatever the answer
    // changes.
    SEngineIO::getInstance()->getUserInfo(
        GameController::getInstance()->getStringForKey("userID", ""));
}

// --- Handlers --------------------------------------------------------------------------------

void MenuMain::profileImg(engine::Button*) {
    // The profile opens only from a bare lobby: any other panel or notice blocks it, and so does a
    // profile layer that has not been built yet.
    if (isProfileOpen || isProfileEditOpen || isMatchListOpen || isRoomChoiceOpen ||
        isNotificationOpen || isRoomNoticeShown || isInvitePanelOpen || isCodePanelOpen ||
        isVideoBonusOpen || dailyBonusShown() || profileLayer == nullptr)
        return;
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    isProfileOpen = true;
    profileLayer->setVisible(true);
}

// Swaps the panels by changing both flags along with both layers; the other handlers trust the
// flags and do not look at visibility.
void MenuMain::editBtnCallBack(engine::Button*) {
    if (!isProfileOpen || isProfileEditOpen) return;
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    isProfileOpen = false;
    isProfileEditOpen = true;
    profileLayer->setVisible(false);
    profileEditLayer->setVisible(true);
    // The editor's picture may have been replaced since the pick, by a downloaded photo for
    // example, so the pick is drawn again.
    if (pickedAvatar != 0) showEditorPick(pickedAvatar);
}

// Tags run from 0 to 5 and pictures from 1 to 6, hence the + 1: the third choice has tag 2 and
// shows "profile3.png". Only the editor changes here; the lobby and the server learn of the pick
// from saveBtnCallBack.
void MenuMain::profileChoiceCallBack(engine::Button* sender) {
    if (!isProfileEditOpen || sender == nullptr) return;
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    pickedAvatar = sender->getTag() + 1;
    avatarFrame->setPosition(sender->getPosition());
    showEditorPick(pickedAvatar);
}

// Accepts the name and the pick: first the panels are swapped and the labels updated, then the
// name is stored and both are sent to the server. The screen does not wait for an answer.
void MenuMain::saveBtnCallBack(engine::Button*) {
    if (!isProfileEditOpen) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(scenewidgets::kPressSound);
    isProfileEditOpen = false;
    isProfileOpen = true;
    profileEditLayer->setVisible(false);
    profileLayer->setVisible(true);

    const std::string name = profileNameField->getText();
    // The lobby label gets a shortened name, while the profile panel and the stored name keep the
    // full one.
    showOwnName(name);
    profileNameLabel->setString(name);
    // The three pictures are reloaded only when the pick has changed. The server is told of a
    // built-in pick on each save, changed or not.
    if (pickedAvatar != savedAvatar) {
        savedAvatar = pickedAvatar;
        if (savedAvatar != 0) showAvatarPicture(builtInAvatar(savedAvatar));
    }
    gc->setStringForKey("uName", name);
    SEngineIO::getInstance()->changeUserName(name);
    if (pickedAvatar != 0) SEngineIO::getInstance()->setProfilePhoto(builtInAvatar(pickedAvatar));
}

// Leaves the editor without accepting the pick. With picture 2 saved and 4 tried out, pickedAvatar
// returns to 2 and the editor shows 2 again, so a later save cannot send the rejected 4.
void MenuMain::closeProfileEditor() {
    isProfileEditOpen = false;
    isProfileOpen = true;
    profileEditLayer->setVisible(false);
    profileLayer->setVisible(true);
    if (pickedAvatar != 0 && pickedAvatar != savedAvatar) {
        pickedAvatar = savedAvatar;
        if (savedAvatar != 0) showEditorPick(savedAvatar);
    }
}

void MenuMain::openCameraCallBack(engine::Button*) {
    if (!isProfileEditOpen) return;
    Extras* extras = GameController::getInstance()->getExtras();
    // Without the permission this tap only asks for it and ends; the camera is opened by a tap
    // that finds it granted.
    if (!extras->checkPermission("Camera")) {
        extras->requestPermission("Camera");
        return;
    }
    extras->openCamera();
}

void MenuMain::openGalleryCallBack(engine::Button*) {
    if (!isProfileEditOpen) return;
    Extras* extras = GameController::getInstance()->getExtras();
    // The gallery follows the same pattern as the camera, with the storage permission.
    if (!extras->checkPermission("Storage")) {
        extras->requestPermission("Storage");
        return;
    }
    extras->openGallery();
}

// Takes over a picture that was just written to the avatar file, shows it in the three holders and
// sends it to the server.
void MenuMain::showAvatar(engine::Node*) {
    const std::string file = avatarFile();
    // The path is the same for each new picture, so a texture cached under it would show the old
    // one.
    engine::Director::instance().textures().remove(file);  // the host has rewritten it
    // Both numbers go to 0 because the player's own picture replaces the built-in one; a number
    // left over would make the next save send that built-in picture instead.
    pickedAvatar = savedAvatar = 0;
    showAvatarPicture(file);
    SEngineIO::getInstance()->setProfilePhoto(file);
}

// --- Pictures and figures --------------------------------------------------------------------

void MenuMain::showAvatarPicture(const std::string& file) {
    // Some holders may not have been built yet when a picture arrives, so each is checked on its
    // own.
    for (engine::Button* holder : {avatarButton, editAvatar, profileAvatar}) {
        if (holder == nullptr) continue;
        holder->loadTextures(file, file);
        // A downloaded photo drawn over the picture would hide the new one.
        if (engine::Node* photo = holder->getChildByName("photo")) photo->removeFromParent();
    }
}

// Changes the editor's picture alone; the lobby and profile pictures follow when the pick is
// saved.
void MenuMain::showEditorPick(int number) {
    editAvatar->loadTextures(builtInAvatar(number));
    // The downloaded photo would cover the pick.
    if (engine::Node* photo = editAvatar->getChildByName("photo")) photo->removeFromParent();
}

// Gives the same shared texture to each holder that exists, through showPhoto.
void MenuMain::showOwnPicture(const std::shared_ptr<engine::Texture>& picture) {
    for (engine::Button* holder : {avatarButton, editAvatar, profileAvatar})
        if (holder != nullptr) showPhoto(*holder, picture);
}

// The balance stands in two places, the lobby and row 1 of the statistics. Either may not exist
// yet, so this can be called at any stage of building the lobby.
void MenuMain::showCoins() {
    const std::string text = getChipsFormat(false, GameController::getInstance()->coins);
    if (coinLabel != nullptr) coinLabel->setString(text);
    if (statValues[1] != nullptr) statValues[1]->setString(text);
}

// Cuts the name for the lobby label alone; saveBtnCallBack puts the full text into the profile
// panel itself.
void MenuMain::showOwnName(const std::string& name) {
    if (nameLabel != nullptr) nameLabel->setString(cutName(name, kShownNameCharacters, ".."));
}

// Writes the figures in the order of the captions in createProfileLayer. Testing the first label
// is enough, since one loop there creates all seven.
void MenuMain::showStatistics() {
    if (statValues[0] == nullptr) return;
    GameController* gc = GameController::getInstance();
    statValues[0]->setString(std::to_string(gc->level));
    showCoins();
    char text[48];
    std::snprintf(text, sizeof text, "%d of %d", gc->totalWin, gc->totalMatch);
    statValues[2]->setString(text);
    // Before the first match the rate is a plain 0, which avoids a division by zero. Otherwise
    // whole numbers drop the fraction: 3 wins in 7 matches give 300 / 7 = 42, shown as "42 %".
    if (gc->totalMatch > 0)
        std::snprintf(text, sizeof text, "%d %%", gc->totalWin * 100 / gc->totalMatch);
    else
        std::snprintf(text, sizeof text, "0 %%");
    statValues[3]->setString(text);
    statValues[4]->setString(std::to_string(gc->playerMatch2));
    statValues[5]->setString(std::to_string(gc->playerMatch3));
    statValues[6]->setString(std::to_string(gc->playerMatch4));
}
