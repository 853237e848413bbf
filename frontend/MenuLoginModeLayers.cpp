// The start menu's layers, each built once and hidden until its state shows it.
#include <cstdio>

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/ClippingRect.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "frontend/MenuLoginMode.h"
#include "platform/Extras.h"

using scenewidgets::addButton;
using scenewidgets::addSprite;
using scenewidgets::drawnSize;

namespace {

// The text window's size until fitAboutPage replaces it with the inside of the panel picture. The
// column keeps this width and is centred on the window.
constexpr float kAboutWindowWidth = 635;
constexpr float kAboutWindowHeight = 600;
// Fixes where the layout starts, not where it ends: text that needs more room runs below zero, and
// fitAboutPage measures the lines themselves.
constexpr float kAboutColumnHeight = 2100;

// Indexed by LayerId, with empty entries for numbers that have no layer. Its 20 entries match the
// layers array, so a layer numbered 20 or more needs both extended.
const char* const kLayerNames[] = {"",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "mainLayer",
                                   "",
                                   "exitLayer",
                                   "",
                                   "settingsLayer",
                                   "loadingLayer",
                                   "aboutLayer",
                                   "heldMatchLayer",
                                   "",
                                   "rateLayer",
                                   "",
                                   "banLayer",
                                   "issueLayer",
                                   "loginAlertLayer"};

struct Rule {
    const char* heading;
    const char* text;
};

// Shown in this order from top to bottom. Entries can be added or lengthened freely, since the
// layout steps by measured height and the scroll range is fitted afterwards. The heading "Note:"
// is matched by its text to get a wider wrap.
const Rule kRules[] = {
    {"Rule #1:",
     "Ludo game is played between 2 to 4 players. Each player has 4 tokens. Whoever gets all "
     "four tokens to the Home first is the winner."},
    {"Rule #2:", "A token can move out if the players roll a six in dice."},
    {"Rule #3:", "When a player rolls a six, he gets another turn to roll dice."},
    {"Rule #4:", "If a player gets 3 times continuous six, his/her fourth turn will be skipped."},
    {"Rule #5:", "If token crosses the finish line, he gets another turn to roll dice."},
    {"Rule #6:", "If a token captures another token, player gets another turn to roll dice."},
    {"Rule #7:", "\"*\" in the board are safe places for all tokens, irrespective of color."},
    {"Rule #8:", "The token(s) must move out and travel around the board to make it to home."},
    {"Note:",
     "There are many variations in Ludo rules. We implemented only which are widely accepted "
     "and played."},
};

}  // namespace

// The menu owns the new layer and layers[] borrows it. The number doubles as array index and tag,
// so it must be below 20. The drawing orders passed in stack the menu: main 1, held match 2,
// settings 15, about 16, exit 50, rate and notices 51, loading 52.
engine::Layer* MenuLoginMode::addPanelLayer(int layer, int drawingOrder, bool backdrop) {
    engine::Layer* added = addChild(engine::Layer::create(), drawingOrder, layer);
    added->setName(kLayerNames[layer]);
    // The dimmer goes in first, ahead of the pictures the builder adds. Alpha 150 of 255 leaves
    // about 41% of the menu's brightness.
    if (backdrop) added->addChild(engine::LayerColor::create({0, 0, 0, 150}));
    layers[layer] = added;
    return added;
}

// Maps a layer number to its builder; the three notices share one, and an unknown number does
// nothing. Call it once for each layer: a second call would add another layer and point layers[]
// at it, leaving the first one in the tree. aboutBtnCallBack checks for null for this reason.
void MenuLoginMode::createLayerOf(int layer) {
    switch (layer) {
        case kMainLayer:
            buildMainLayer();
            break;
        case kLoadingLayer:
            buildLoadingLayer();
            break;
        case kAboutLayer:
            buildAboutLayer();
            break;
        case kRateLayer:
            buildRateLayer();
            break;
        case kExitLayer:
            buildExitLayer();
            break;
        case kSettingsLayer:
            buildSettingsLayer();
            break;
        case kBanLayer:
        case kIssueLayer:
        case kLoginAlertLayer:
            buildNoticeLayer(layer);
            break;
        case kHeldMatchLayer:
            buildHeldMatchLayer();
            break;
        default:
            break;
    }
}

void MenuLoginMode::buildMainLayer() {
    engine::Layer* layer = addPanelLayer(kMainLayer, 1, false);
    engine::Menu* menu = layer->addChild(engine::Menu::create());
    const engine::Vec2 c = centre();
    struct Mode {
        const char* file;
        const char* name;
        engine::Vec2 offset;
    };
    // The order matters: the held match offer starts the worldwide login through modeButtons[1].
    // Offsets count from the centre, so with a centre of (360, 640) the first button lands at
    // (195, 900).
    const Mode modes[] = {{"friendsLbl.png", "PlayAsFB", {-165, 260}},
                          {"worldwideLbl.png", "PlayAsGuest", {165, 260}},
                          {"computerLbl.png", "PlayWithAI", {-165, -10}},
                          {"localLbl.png", "PlayLocally", {165, -10}}};
    // The four buttons share startBtnCallBack, which receives the pressed button as its sender.
    for (std::size_t i = 0; i < modeButtons.size(); ++i) {
        modeButtons[i] = addButton(
            *menu, modes[i].file, c + modes[i].offset, 150,
            [this](engine::Button* b) { startBtnCallBack(b); }, modes[i].name);
        modeButtons[i]->setScale(0.9f);
    }
    likeButton = addButton(*menu, "like_button.png", {c.x - 130, c.y - 210}, 150,
                           [this](engine::Button* b) { likeCallBack(b); });
    settingButton = addButton(*menu, "settingBtn.png", {c.x, c.y - 210}, 150,
                              [this](engine::Button* b) { settingBtnCallBack(b); });
    shareButton = addButton(*menu, "share_button.png", {c.x + 130, c.y - 210}, 150,
                            [this](engine::Button* b) { shareBtnCallBack(b); });
    for (engine::Button* b : {likeButton, settingButton, shareButton}) b->setScale(0.9f);

    moreGamesStrip = addSprite(*layer, "moreGamesBg.png", {c.x, c.y - 380});
    moreGamesStrip->setName("moreGamesStrip");
    moreGamesStrip->setVisible(false);

    GameController* gc = GameController::getInstance();
    // The feed is requested when previousScene is 0 or no feed has been loaded. Otherwise the
    // earlier result is reused: the strip and its icons come back if they were visible, and if not
    // the strip stays hidden.
    if (gc->previousScene == 0 || !gc->getBoolForKey("isMoreGameLoaded", false)) {
        requestMoreGamesFeed();
    } else if (gc->isMoreGamesVisible) {
        moreGamesStrip->setVisible(true);
        createMoreGames();
    }
}

// The highest drawing order of the menu's layers, with its own background picture, so it covers
// the panels and notices as well as the buttons.
void MenuLoginMode::buildLoadingLayer() {
    engine::Layer* layer = addPanelLayer(kLoadingLayer, 52, false);
    layer->setVisible(false);
    const engine::Vec2 c = centre();
    addSprite(*layer, "gameBg.jpg", c);
    addSprite(*layer, "gameTitle.png", {c.x, c.y + 430});
    engine::Sprite* text = addSprite(*layer, "Loading-text.png", {c.x, c.y - 90});
    // The dots start at the right edge of the text as drawn. With a centre of 360 and a text 300
    // wide the edge is 510, and the dots stand at 520, 550 and 580.
    const float rightEdge = c.x + drawnSize(*text).width / 2;
    for (std::size_t i = 0; i < loadingDots.size(); ++i) {
        loadingDots[i] = addSprite(*layer, "loadingDot.png",
                                   {rightEdge + 10 + 30 * static_cast<float>(i), c.y - 90});
        loadingDots[i]->setOpacity(0);
    }
    homeButton = addButton(*layer, "Home_Button1.png", {c.x, c.y - 300}, 150,
                           [this](engine::Button* b) { loadingHomeBtnCallBack(b); });
    // Home starts both hidden and disabled, so offering it takes two calls.
    homeButton->setVisible(false);
    homeButton->setEnabled(false);

    // The constructor builds this layer second, so showLoadingLayer runs here while the settings,
    // rate, exit and notice layers are still null. Without a requested login the overlay leaves
    // after half a second.
    showLoadingLayer(0);
    GameController* gc = GameController::getInstance();
    // A login the lobby or the Facebook plug-in asked for keeps the overlay up.
    if (!gc->getBoolForKey("isGuestToFb", false) && !gc->getBoolForKey("isFbCancel", false))
        scheduleOnce(
            "hideLoadingLayer", [this](float dt) { hideLoadingLayer(dt); }, 0.5);
}

// Builds the page in three parts: the panel picture, a clipping window over it, and a tall column
// of text inside the window. Scrolling moves the column alone. The page is opened and closed by
// moving the whole layer, not by its visibility.
void MenuLoginMode::buildAboutLayer() {
    engine::Layer* layer = addPanelLayer(kAboutLayer, 16, true);
    const engine::Vec2 c = centre();
    aboutPanel = addSprite(*layer, "ratebg.png", c);

    auto window = engine::ClippingRect::create({kAboutWindowWidth, kAboutWindowHeight});
    // With the anchor in the middle, setting the position centres the window on the panel, also
    // after fitAboutPage changes its size.
    window->setAnchorPoint({0.5f, 0.5f});
    window->setPosition(c);
    engine::ClippingRect* clip = layer->addChild(std::move(window));
    clip->setName("aboutWindow");
    aboutWindow = clip;

    auto column = engine::Node::create();
    column->setName("aboutColumn");
    column->setContentSize({kAboutWindowWidth, kAboutColumnHeight});
    // The same start as the default in AboutScroll, used if no lines can be measured.
    column->setPosition(0, -1590);
    aboutColumn = clip->addChild(std::move(column));

    // Laid out from the top of the column down.
    const float x = kAboutWindowWidth / 2;
    // y is the running position, going down from 2010. Each block below places itself at y and
    // then lowers it for the next one.
    float y = kAboutColumnHeight - 90;
    engine::Sprite* title = addSprite(*aboutColumn, "gameTitle.png", {x, y});
    title->setScale(0.8f, 0.7f);
    // Leaves 50 units under the title's lower half, but steps at least 110. A title drawn 200 high
    // steps 150; a picture without a size still steps 110.
    y -= std::max(110.0f, drawnSize(*title).height / 2 + 50);

    char version[64];
    // The size limit cuts a long version text to fit and keeps the terminating zero. The string
    // returned by getVersion lives until the call ends, which is long enough for c_str.
    std::snprintf(version, sizeof version, "V %s",
                  GameController::getInstance()->getExtras()->getVersion().c_str());
    auto versionLine = engine::Label::createWithTTF(version, scenewidgets::kFont, 35);
    versionLine->setScale(0.8f);
    versionLine->setPosition(x, y);
    versionLine->setName("aboutVersion");
    aboutColumn->addChild(std::move(versionLine));
    y -= 90;

    for (const Rule& rule : kRules) {
        // The string_view compares the characters; a plain == on the two pointers would compare
        // addresses.
        const bool note = std::string_view(rule.heading) == "Note:";
        auto heading = engine::Label::createWithTTF(rule.heading, scenewidgets::kFont, 25);
        heading->setPosition(x, y);
        aboutColumn->addChild(std::move(heading));
        y -= 25;
        // The width wraps the text, and the height of 0 leaves the number of lines open. The
        // height is measured below.
        auto text = engine::Label::createWithTTF(rule.text, scenewidgets::kFont, 25,
                                                 {note ? 430.0f : 400.0f, 0},
                                                 engine::HAlign::Center, engine::VAlign::Top);
        // Anchored at its top edge, so a longer text grows downwards and keeps its distance from
        // the heading.
        text->setAnchorPoint({0.5f, 1});
        text->setPosition(x, y);
        // Read before the move, which leaves text empty. For a heading at 1700 the text starts at
        // 1675; if it is 90 high, the next heading stands at 1525.
        const float height = text->getContentSize().height;
        aboutColumn->addChild(std::move(text));
        y -= height + 60;
    }
    auto closing =
        engine::Label::createWithTTF("########################", scenewidgets::kFont, 25);
    // As the lowest line it sets where a round ends: fitAboutPage lets the column rise until this
    // line has left the window.
    closing->setPosition(x, y);
    aboutColumn->addChild(std::move(closing));

    // The close button belongs to the layer, not the column, so it neither scrolls nor gets
    // clipped.
    engine::Menu* menu = layer->addChild(engine::Menu::create());
    addButton(
        *menu, "close_button.png", {c.x + 260, c.y + 260}, 200,
        [this](engine::Button* b) { aboutBackBtnCallBack(b); }, "aboutClose");

    // Must follow the last line added, since it takes the highest and lowest edges of the column's
    // children. With a window 600 high and text from 2060 down to 100, a round runs from -1480 to
    // 500.
    fitAboutPage();
    // Parked above the screen until aboutBtnCallBack moves it to 0. closeAboutPage parks it at the
    // same height.
    layer->setPosition(0, winSize.height + 300);
}

void MenuLoginMode::buildRateLayer() {
    engine::Layer* layer = addPanelLayer(kRateLayer, 51, true);
    const engine::Vec2 c = centre();
    addSprite(*layer, "ratebg.png", c);
    addSprite(*layer, "rate_text.png", {c.x, c.y + 50});
    engine::Menu* menu = layer->addChild(engine::Menu::create());
    addButton(
        *menu, "no_button.png", {c.x - 125, c.y - 175}, 200,
        [this](engine::Button* b) { rateNoCallback(b); }, "rateNo");
    addButton(
        *menu, "yes_button.png", {c.x + 135, c.y - 175}, 200,
        [this](engine::Button* b) { rateYesCallback(b); }, "rateYes");

    // The layer waits two screen heights up and drops into place after half a second. Whether it
    // is seen then depends on its visibility.
    layer->setPosition(0, 2 * winSize.height);
    scheduleOnce(
        "placeRateLayer", [layer](float) { layer->setPosition(0, 0); }, 0.5);

    GameController* gc = GameController::getInstance();
    // Asks when the game count is a multiple of five and neither key is set. A missing count reads
    // as 0, which also qualifies: 0, 5 and 10 ask, 7 does not.
    if (gc->getIntegerForKey("gameCounter", 0) % 5 == 0 && !gc->getBoolForKey("rate", false) &&
        !gc->getBoolForKey("showrate", false)) {
        // The wait is longer than the half second above, so the layer is in place when the prompt
        // is called.
        scheduleOnce(
            "callShowRatingPopup", [this](float dt) { callShowRatingPopup(dt); }, 2.5);
    } else {
        layer->setVisible(false);
    }
}

void MenuLoginMode::buildExitLayer() {
    engine::Layer* layer = addPanelLayer(kExitLayer, 50, true);
    layer->setVisible(false);
    const engine::Vec2 c = centre();
    engine::Sprite* panel = addSprite(*layer, "ratebg.png", c);
    addSprite(*layer, "confirmTxt.png", {c.x, c.y + 30});
    // Centred on the panel's upper edge, so half of the title stands out above it. The settings
    // title is placed the same way.
    addSprite(*layer, "ExitGameTitle.png", {c.x, c.y + drawnSize(*panel).height / 2});
    engine::Menu* menu = layer->addChild(engine::Menu::create());
    // Both answers go to confirmBtnCallBack, unlike those of the rate prompt, which have a
    // callback each.
    addButton(
        *menu, "yes_button.png", {c.x - 135, c.y - 140}, 150,
        [this](engine::Button* b) { confirmBtnCallBack(b); }, "Yes")
        ->setScale(0.8f);
    addButton(
        *menu, "no_button.png", {c.x + 120, c.y - 140}, 150,
        [this](engine::Button* b) { confirmBtnCallBack(b); }, "No")
        ->setScale(0.8f);
}

void MenuLoginMode::buildSettingsLayer() {
    engine::Layer* layer = addPanelLayer(kSettingsLayer, 15, true);
    layer->setVisible(false);
    const engine::Vec2 c = centre();
    engine::Sprite* panel = addSprite(*layer, "ratebg.png", c);
    const engine::Size panelSize = drawnSize(*panel);
    addSprite(*layer, "settingTitle.png", {c.x, c.y + panelSize.height / 2});

    engine::Menu* menu = layer->addChild(engine::Menu::create());
    // The switch does not change when pressed.
    soundOnButton = addButton(
        *menu, "sound_icon1.png", {c.x, c.y + 150}, 0,
        [this](engine::Button* b) { soundOnCallBack(b); }, "soundOn");
    // Lies exactly on the soundOn button; showSoundSwitch keeps one of the two visible.
    soundOffButton = addButton(
        *menu, "sound_icon2.png", {c.x, c.y + 150}, 0,
        [this](engine::Button* b) { soundOffCallBack(b); }, "soundOff");
    aboutButton = addButton(*menu, "about_button.png", {c.x - 110, c.y}, 150,
                            [this](engine::Button* b) { aboutBtnCallBack(b); });
    // touchOffAllBtn and touchOnAllBtn use this button and the sound pair without a null check, so
    // this layer has to be built before the about page can open.
    moreButton = addButton(*menu, "more_games.png", {c.x + 110, c.y}, 150,
                           [this](engine::Button* b) { moreBtnCallBack(b); });
    // Shares settingBtnCallBack with the settings button of the main layer, so that callback
    // serves both opening and closing. The button sits 13 units inside the panel's top right
    // corner: for a panel of 600 by 600, at 287 right of and above the centre.
    addButton(
        *menu, "close_button.png",
        {c.x + panelSize.width / 2 - 13, c.y + panelSize.height / 2 - 13}, 150,
        [this](engine::Button* b) { settingBtnCallBack(b); }, "close");

    GameController* gc = GameController::getInstance();
    // The switch reads as on if music or effects are enabled, and as off when both are disabled.
    // Both buttons must exist by now.
    showSoundSwitch(gc->isBGMEnabled || gc->isSFXEnabled);
}

// Builds the ban, connection and login alert notices, which share the panel, the heading and the
// dimmer but differ in their buttons. Each call makes a separate layer, so the member pointers set
// in a branch belong to that notice alone.
void MenuLoginMode::buildNoticeLayer(int layerId) {
    engine::Layer* layer = addPanelLayer(layerId, 51, true);
    layer->setVisible(false);
    const engine::Vec2 c = centre();
    engine::Sprite* panel = addSprite(*layer, "userBanBg.png", c);
    // Buttons are placed from the panel's lower edge, so they keep their distance whatever the
    // picture's height. With the centre at 640 and a panel 400 high, bottom is 440 and the ban
    // button stands at 540.
    const float bottom = c.y - drawnSize(*panel).height / 2;
    // A number that is neither the ban nor the issue layer gets the login alert text, so a new
    // kind of notice needs its own case here and below.
    const char* text = layerId == kBanLayer     ? "user is ban"
                       : layerId == kIssueLayer ? "server connection issue."
                                                : "your account is login into another device.";
    engine::Label* label =
        scenewidgets::addOutlinedLabel(*layer, text, 35, {380, 200}, {c.x, c.y + 40});
    engine::Menu* menu = layer->addChild(engine::Menu::create());
    if (layerId == kBanLayer) {
        label->setName("banMessage");
        banLabel = label;
        // The three buttons of this notice share one callback, which receives the pressed one.
        auto onTap = [this](engine::Button* b) { userBanBtnCallBack(b); };
        banOkButton = addButton(*menu, "okayBtn.png", {c.x, bottom + 100}, 200, onTap, "BanOk");
        banOkButton->setScale(0.7f);
        updateNowButton =
            addButton(*menu, "updateBtn.png", {c.x - 80, bottom + 100}, 200, onTap, "UpdateNow");
        updateLaterButton =
            addButton(*menu, "laterBtn.png", {c.x + 80, bottom + 100}, 200, onTap, "UpdateLater");
        // The notice starts in its ban form, with the single OK button. The update pair stands in
        // the same row, 80 to either side, so showing it means hiding OK as well as making both
        // visible and enabled.
        for (engine::Button* b : {updateNowButton, updateLaterButton}) {
            b->setScale(0.6f);
            b->setVisible(false);
            b->setEnabled(false);
        }
    } else if (layerId == kIssueLayer) {
        label->setName("issueMessage");
        issueLabel = label;
        // What went wrong, in the player's words, under the heading.
        issueDetail = scenewidgets::addOutlinedLabel(*layer, "", 26, {400, 110}, {c.x, c.y - 45});
        // Empty until a reason is known. The constructor fills it before it shows the connection
        // notice.
        issueDetail->setName("issueDetail");
        addButton(
            *menu, "okayBtn.png", {c.x, bottom + 80}, 200,
            [this](engine::Button* b) { issueOkBtnCallBack(b); }, "IssueOk");
    } else {
        label->setName("loginAlertMessage");
        // Uses the same callback as the connection notice, so a change to issueOkBtnCallBack
        // affects both.
        addButton(
            *menu, "okayBtn.png", {c.x, bottom + 100}, 200,
            [this](engine::Button* b) { issueOkBtnCallBack(b); }, "loginAlertOk");
    }
}

// Shows the button that matches the current setting. It leaves the enabled flags alone:
// touchOffAllBtn and touchOnAllBtn set those for both buttons, including the hidden one, so the
// switch can flip without losing them.
void MenuLoginMode::showSoundSwitch(bool on) {
    soundOnButton->setVisible(on);
    soundOffButton->setVisible(!on);
}
