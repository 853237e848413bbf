// The local match setup: player count, a row per player with its colour and name, Play.
#include <cstdio>
#include <string>

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TextField.h"
#include "lobby/MenuMain.h"

using scenewidgets::addButton;
using scenewidgets::addSprite;

namespace {

// Builds the setup popup with all four player rows at once, then shows, hides and checks them
// rather than making new ones. createOfflinePopup must come first, as it stores the pointers the
// callbacks use. A row is not a seat: rowColor gives the seat whose colour a row holds, or -1 when
// it is out of play. Play uses that mapping to write names and selected seats into GameController,
// which carries them to the board scene. The stored "playWith" value decides whether the rows
// after the first are people or the computer.
constexpr float kRowTopOffset = 95;
// Counted from the screen's centre, the four rows lie at 95, 20, -55 and -130.
constexpr float kRowSpacing = 75;
constexpr float kLabelX = -200;
constexpr float kDotX = -75;
constexpr float kFieldX = 110;
constexpr engine::Size kFieldBox{200, 64};

// The index counts from 0, unlike the "Player 1" to "Player 4" shown in the rows.
std::string offlineNameKey(int index) { return "offLinePlayerName" + std::to_string(index); }

// A pass-and-play row's own "Player N", which may have moved to another seat.
bool isNumberedDefault(const std::string& name) {
    // The length is tested first, which keeps name[7] inside the string. "Player 3" matches;
    // "Player 5" and "Player 12" count as typed names.
    return name.size() == 8 && name.compare(0, 7, "Player ") == 0 && name[7] >= '1' &&
           name[7] <= '4';
}

// The person's name for a match against the computer: their own from the last such match, else
// the first name typed for pass and play, else "Player".
std::string computerMatchName(GameController& gc) {
    const std::string own = gc.getStringForKey("aiPlayerName", "");
    if (!own.empty()) return own;
    for (int s = 0; s < 4; ++s) {
        const std::string typed = gc.getStringForKey(offlineNameKey(s).c_str(), "");
        // Skipping the numbered defaults matters because pass and play stores them too: with
        // "Player 1" and "Ann" stored, the result is "Ann".
        if (!typed.empty() && !isNumberedDefault(typed)) return typed;
    }
    return "Player";
}

// Each axis gets its own scale, so proportions are not kept: a picture of 100 by 64 put into 200
// by 64 is scaled by 2 and 1. A picture without a size is left alone, which avoids dividing by
// zero.
void stretchTo(engine::Sprite& sprite, engine::Size box) {
    const engine::Size size = sprite.getContentSize();
    if (size.width > 0 && size.height > 0)
        sprite.setScale(box.width / size.width, box.height / size.height);
}

}  // namespace

void MenuMain::createOfflinePopup(float) {
    GameController* gc = GameController::getInstance();
    const std::string playWith = gc->getStringForKey("playWith", "");
    const engine::Vec2 c = centre();

    setupLayer = addChild(engine::Layer::create(), 2);
    setupLayer->setName("setupPopup");
    setupLayer->addChild(engine::LayerColor::create({0, 0, 0, 150}));
    engine::Sprite* panel = addSprite(*setupLayer, "boxBg.png", c);
    const engine::Size panelSize = scenewidgets::drawnSize(*panel);
    // If the panel's picture has no height, 350 stands in for half of it, so that the title and
    // buttons do not collapse onto the centre.
    const float top = c.y + (panelSize.height > 0 ? panelSize.height / 2 : 350);
    const float bottom = c.y - (panelSize.height > 0 ? panelSize.height / 2 : 350);
    addSprite(*setupLayer, "Players_box.png", {c.x, top});

    // Above the rows' pictures, so the colour buttons show over their backgrounds.
    engine::Menu* menu = setupLayer->addChild(engine::Menu::create(), 1);
    playButton = addButton(
        *menu, "Play_button.png", {c.x, bottom + 75}, 150,
        [this](engine::Button* b) { playNormalCallback(b); }, "setupPlay");

    for (int k = 0; k < 3; ++k) {
        char file[40];
        std::snprintf(file, sizeof file, "player_selection_box%d.png", k + 2);
        // The tag is the player count less two, as playerOptionCallBack expects. The three buttons
        // sit 170 apart, the middle one on the centre line.
        countButtons[k] = addButton(
            *menu, file, {c.x + 170.0f * static_cast<float>(k - 1), top - 110}, 0,
            [this](engine::Button* b) { playerOptionCallBack(b); }, "", k);
        // Two players are lit at first, to match the two rows shown below.
        countButtons[k]->setOpacity(k == 0 ? 255 : 100);
    }

    for (int i = 0; i < 4; ++i) {
        const float y = c.y + kRowTopOffset - kRowSpacing * static_cast<float>(i);
        // A row starts with the seat of its own number, so row and seat agree until a colour is
        // changed.
        rowColor[i] = i;

        char file[32];
        std::snprintf(file, sizeof file, "Player_txt%d.png", i + 1);
        rowLabels[i] = addSprite(*setupLayer, file, {c.x + kLabelX, y});
        colorButtonBgs[i] = addSprite(*setupLayer, "greyDotBg.png", {c.x + kDotX, y});
        colorButtons[i] = addButton(
            *menu, "greyDot.png", {c.x + kDotX, y}, 0,
            [this](engine::Button* b) { colorBtnCallBack(b); }, "", i);
        colorButtons[i]->setColor(tintOfSeat[i]);

        // The field's box: the stretched frame with its backing drawn behind it.
        auto box = engine::Node::create();
        box->setPosition(c.x + kFieldX, y);
        engine::Node* fieldBox = setupLayer->addChild(std::move(box));
        stretchTo(*addSprite(*fieldBox, "player_name_box.png", {0, 0}), kFieldBox);
        engine::Sprite* frame = addSprite(*fieldBox, "player_name_box1.png", {0, 0});
        stretchTo(*frame, kFieldBox);
        frame->setName("nameFrame" + std::to_string(i));
        auto field = engine::TextField::create("Username", scenewidgets::kFont, 30, kFieldBox);
        field->setTextColor({255, 255, 255, 255});
        field->setHorizontalAlignment(engine::HAlign::Center);
        field->setInputCase(engine::InputCase::Sentence);
        field->setReturnKind(engine::ReturnKind::Done);
        // Ten characters leave room for "COMPUTER" and "Player 4", both eight long.
        field->setMaxLength(10);
        field->setShowsCount(true);
        char name[24];
        std::snprintf(name, sizeof name, "nameField%d", i);
        field->setName(name);
        nameFields[i] = fieldBox->addChild(std::move(field));
        nameFieldBoxes[i] = fieldBox;

        // Each row is hidden here whatever its number, and the first two are shown again further
        // down. Hiding the field's box takes its frame and text field along.
        for (engine::Node* part : {static_cast<engine::Node*>(rowLabels[i]),
                                   static_cast<engine::Node*>(colorButtonBgs[i]),
                                   static_cast<engine::Node*>(colorButtons[i]), fieldBox})
            part->setVisible(false);

        gc->noOfColorSelected[i] = false;
        if (playWith == "AI") {
            if (i == 0) {
                gc->seatType[0] = SeatType::PlaySelf;
                nameFields[i]->setText(computerMatchName(*gc));
            } else {
                gc->seatType[i] = SeatType::PlayAi;
                // A computer's row cannot be edited, but it still needs text: playNormalCallback
                // counts a row as ready only if its name is not empty.
                nameFields[i]->setEnabled(false);
                nameFields[i]->setFontSize(25);
                nameFields[i]->setText("COMPUTER");
            }
        } else if (playWith == "Local") {
            gc->seatType[i] = SeatType::PlaySelf;
            const std::string stored = gc->getStringForKey(offlineNameKey(i).c_str(), "");
            // An empty stored name falls back to the row's number, so each pass-and-play row
            // starts with a name that passes the check.
            nameFields[i]->setText(stored.empty() ? "Player " + std::to_string(i + 1) : stored);
        }
        if (i < 2) {
            gc->noOfColorSelected[i] = true;
            for (engine::Node* part : {static_cast<engine::Node*>(rowLabels[i]),
                                       static_cast<engine::Node*>(colorButtonBgs[i]),
                                       static_cast<engine::Node*>(colorButtons[i]), fieldBox})
                part->setVisible(true);
            colorButtons[i]->setEnabled(true);
        }
    }

    colorSelectPopup(0);
}

void MenuMain::playerOptionCallBack(engine::Button* sender) {
    if (isColorPopupOpen || isRoomNoticeShown || isBusy || dailyBonusShown() ||
        anyOnlineOverlayShown())
        return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(scenewidgets::kPressSound);
    // Tags 0, 1 and 2 stand for two, three and four players.
    const int n = sender->getTag() + 2;
    gc->playerCount = n;
    // An online match has no local rows to arrange, so only the count and the buttons' brightness
    // change.
    if (!gc->isOnline) {
        const bool vsComputer = gc->getStringForKey("playWith", "") == "AI";
        // Choosing a count starts the rows over: colours picked earlier are given up and each row
        // gets its own seat back. With three players, rows 0 to 2 hold seats 0 to 2 and row 3 gets
        // -1.
        for (int i = 0; i < 4; ++i) {
            colorButtons[i]->setColor(tintOfSeat[i]);
            const bool inPlay = i < n;
            if (inPlay) {
                rowColor[i] = i;
                // Pass and play needs no such line, as createOfflinePopup has already made each of
                // its seats a person's.
                if (vsComputer) gc->seatType[i] = i == 0 ? SeatType::PlaySelf : SeatType::PlayAi;
                gc->noOfColorSelected[i] = true;
            } else {
                rowColor[i] = -1;
                gc->noOfColorSelected[i] = false;
            }
            colorButtonBgs[i]->setVisible(inPlay);
            colorButtons[i]->setVisible(inPlay);
            colorButtons[i]->setEnabled(inPlay);
            rowLabels[i]->setVisible(inPlay);
            nameFieldBoxes[i]->setVisible(inPlay);
        }
    }
    // All are dimmed first, so the tapped one ends up as the only bright one.
    for (engine::Button* b : countButtons) b->setOpacity(100);
    sender->setOpacity(255);
}

void MenuMain::showSetupMessage(const std::string& text) {
    const engine::Vec2 c = centre();
    auto label = scenewidgets::makeOutlinedLabel(text, 30);
    label->setPosition(c.x, c.y - 400);
    label->setName("setupMessage");
    engine::Label* shown = addChild(std::move(label), 20);
    // The label removes itself after two seconds, the same time markWrongRow keeps a frame red.
    shown->runAction(
        engine::Sequence::create(engine::DelayTime::create(2), engine::RemoveSelf::create()));
}

namespace {

constexpr engine::Color3B kWrongRow{255, 60, 60};
constexpr engine::Color3B kPlainRow{255, 255, 255};

// Tints a name row's frame for as long as the message shows, so the player sees which it is.
void markWrongRow(engine::Node& fieldBox) {
    for (engine::Node* part : fieldBox.getChildren()) {
        // Searching backwards from position 0 tests only the start of the name. The frame is the
        // part createOfflinePopup named this way; the backing and the text field are passed over.
        if (part->getName().rfind("nameFrame", 0) != 0) continue;
        // Stops the reset left by an earlier tap. Without this, a second tap after 1.5 seconds
        // would have its red taken away half a second later.
        part->stopAllActions();
        part->setColor(kWrongRow);
        part->runAction(engine::Sequence::create(
            engine::DelayTime::create(2),
            engine::CallFunc::create([part] { part->setColor(kPlainRow); })));
    }
}

}  // namespace

void MenuMain::playNormalCallback(engine::Button* sender) {
    if (isColorPopupOpen || isBusy || dailyBonusShown() || anyOnlineOverlayShown()) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(scenewidgets::kPressSound);
    // Disabled at once so that a second tap cannot start the match again; the failed check below
    // enables it.
    sender->setEnabled(false);
    if (gc->isOnline) {
        openRoomChoice();
        return;
    }

    const int players = gc->playerCount;
    // The selection is built anew from the rows, since colours may have moved to other seats since
    // it was last set.
    for (bool& selected : gc->noOfColorSelected) selected = false;
    int count = 0;
    for (int i = 0; i < players; ++i) {
        if (rowColor[i] < 0) continue;
        // A row without a name is not counted and its seat stays unselected: three players with
        // one empty name give a count of 2, which fails below.
        if (!nameFields[i]->getText().empty()) {
            ++count;
            gc->noOfColorSelected[rowColor[i]] = true;
        }
    }
    // Two rows on one seat replace the count with -1, so the colour message wins over the one
    // about names. Rows holding 0, 2 and 2 end this way.
    for (int i = 0; i < players; ++i)
        for (int j = i + 1; j < players; ++j)
            if (rowColor[i] == rowColor[j]) count = -1;
    // Names are filed by seat, not by row: if row 0 holds seat 2, its text goes to seatName[2].
    for (int i = 0; i < players; ++i)
        if (rowColor[i] >= 0) gc->seatName[rowColor[i]] = nameFields[i]->getText();

    const std::string playWith = gc->getStringForKey("playWith", "");
    if (playWith == "AI") {
        // Row 0 is the person: saving its own text keeps a computer row's "COMPUTER" or a
        // stale type of a seat out of play from replacing the person's name.
        gc->setStringForKey("aiPlayerName", nameFields[0]->getText());
    } else if (playWith == "Local") {
        // All four are stored, also seats out of play, which keep whatever name they held. This
        // comes before the check, so typed names last even if the match does not start.
        for (int s = 0; s < 4; ++s) gc->setStringForKey(offlineNameKey(s).c_str(), gc->seatName[s]);
    }

    if (count < players) {
        sender->setEnabled(true);
        showSetupMessage(count == -1 ? "Invalid Color Selected...!" : "Invalid Name...!");
        // Only a missing name points at a row; with a colour clash the names may all be filled in.
        if (count != -1) {
            for (int i = 0; i < players; ++i)
                if (nameFields[i]->getText().empty()) markWrongRow(*nameFieldBoxes[i]);
        }
        return;
    }
    // The listeners go before the scene changes, so that no event reaches a menu that is being
    // left.
    removeAllListener();
    gc->createScene(5, 0);
}
