// The colour popup of the local setup: which seat (colour) a row's player takes.
#include "app/GameController.h"
#include "app/SceneWidgets.h"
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
// Builds a hidden popup with four seat pictures and tick boxes, through which one row of the local
// setup picks its seat. colorBtnCallBack opens it for the row in the pressed button's tag and
// keeps that row in colorSelectRow; colorSelectionCallBack then stores the chosen seat in
// rowColor, while closeColorPopup leaves the old one. colorSelectPopup has to run first, because
// the callbacks use the layer and sprites it creates.
const char* const kColourPictures[] = {"player_Red11.png", "player_Green11.png",
                                       "player_Yellow11.png", "player_Blue11.png"};
}

void MenuMain::colorSelectPopup(float) {
    const engine::Vec2 c = centre();
    colorPopupLayer = addChild(engine::Layer::create(), 15);
    colorPopupLayer->setName("colorPopup");
    colorPopupLayer->setVisible(false);
    colorPopupLayer->addChild(engine::LayerColor::create({17, 17, 17, 150}));
    addSprite(*colorPopupLayer, "boxBg.png", c)->setScaleY(0.7f);
    addSprite(*colorPopupLayer, "select_color_text.png", {c.x, c.y + 250});

    engine::Menu* menu = colorPopupLayer->addChild(engine::Menu::create(), 1);
    for (int seat = 0; seat < 4; ++seat) {
        // Seats 0 to 3 land at x offsets -150, -50, +50 and +150, so the row is centred.
        const engine::Vec2 at{c.x - 150 + 100.0f * static_cast<float>(seat), c.y + 60};
        // The highlight glows behind the picture.
        colorHighlights[seat] = addSprite(*colorPopupLayer, "hud_select.png", at);
        addSprite(*colorPopupLayer, kColourPictures[seat], at);
        colorHighlights[seat]->setVisible(false);
        const engine::Vec2 box{at.x, at.y - 130};
        addButton(
            *menu, "checkbox2.png", box, 0,
            [this](engine::Button* b) { colorSelectionCallBack(b); }, "", seat);
        // The tick sits at z 2, above the menu at z 1, or the checkbox button would cover it.
        colorTicks[seat] = addSprite(*colorPopupLayer, "checkbox1.png", box, 2);
        colorTicks[seat]->setVisible(false);
    }
    addButton(
        *menu, "Play_button.png", {c.x, c.y - 175}, 150,
        [this](engine::Button* b) { backBtnCallBack(b); }, "colorBack");
}

void MenuMain::colorBtnCallBack(engine::Button* sender) {
    // A press while the popup is open is ignored, so colorSelectRow cannot change under it.
    if (isColorPopupOpen) return;
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    for (engine::TextField* field : nameFields) field->setEnabled(false);
    for (int seat = 0; seat < 4; ++seat) {
        colorHighlights[seat]->setVisible(false);
        colorTicks[seat]->setVisible(false);
    }
    const int row = sender->getTag();
    const int seat = rowColor[row];
    // rowColor is -1 for a row out of play, which leaves nothing highlighted.
    if (seat >= 0) {
        colorHighlights[seat]->setVisible(true);
        colorTicks[seat]->setVisible(true);
    }
    isColorPopupOpen = true;
    colorSelectRow = row;
    colorPopupLayer->setVisible(true);
}

// Against the computer only row 0 has a name to type, so the other fields stay disabled.
void MenuMain::enableNameFieldsAfterColorPopup() {
    const bool vsComputer = GameController::getInstance()->getStringForKey("playWith", "") == "AI";
    for (int row = 0; row < 4; ++row)
        if (!vsComputer || row == 0) nameFields[row]->setEnabled(true);
}

void MenuMain::colorSelectionCallBack(engine::Button* sender) {
    if (!isColorPopupOpen) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(scenewidgets::kPressSound);
    const int seat = sender->getTag();
    if (colorSelectRow == 0) {
        gc->localSeat = seat;
        if (gc->getStringForKey("playWith", "") == "AI") {
            // The old seat goes to the computer before the new one goes to the person, so picking
            // the same seat again still ends as PlaySelf. Moving from seat 0 to 2 gives seat 0
            // PlayAi and seat 2 PlaySelf. This needs the old rowColor[0], so it runs before
            // rowColor is overwritten below.
            if (rowColor[0] >= 0) gc->seatType[rowColor[0]] = SeatType::PlayAi;
            gc->seatType[seat] = SeatType::PlaySelf;
        }
    }
    enableNameFieldsAfterColorPopup();
    // A seat held by another row is accepted here; playNormalCallback rejects duplicates when Play
    // is pressed.
    rowColor[colorSelectRow] = seat;
    colorButtons[colorSelectRow]->setColor(tintOfSeat[seat]);
    isColorPopupOpen = false;
    colorPopupLayer->setVisible(false);
}

void MenuMain::closeColorPopup() {
    isColorPopupOpen = false;
    colorPopupLayer->setVisible(false);
    enableNameFieldsAfterColorPopup();
}
