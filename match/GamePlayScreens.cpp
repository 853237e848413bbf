// The furniture around the board (names, avatars, flags, bubbles, the in-match menu) and the
// overlays the match states switch on and off, each built once and hidden.
#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ProgressRing.h"
#include "engine/ui/TextField.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/MatchDriver.h"
#include "match/Player.h"

using scenewidgets::addButton;
using scenewidgets::makeOutlinedLabel;

namespace {

constexpr engine::Color4B kWhiteText{255, 255, 255, 255};
constexpr engine::Color4B kBlackText{0, 0, 0, 255};
constexpr engine::Color3B kRingGreen{0, 255, 0};
// Counted among the children of boardLayer, while kTimerRingZ counts among the scene's own
// children, since the rings are added to the scene itself. The two numbers cannot be compared with
// each other.
constexpr int kHudZ = 10;
constexpr int kTimerRingZ = 1;
// As the alpha of a black veil, 150 of 255 leaves the match at about two fifths of its brightness.
constexpr std::uint8_t kDimmed = 150;

// Where one seat's widgets stand, in board coordinates: buildHud passes the points through
// match::screenPoint before using them, so they must not be handed to setPosition as they are.
struct SeatHud {
    rules::Point avatar;
    rules::Point name;
    bool nameOnLeft;  // anchored on its left end (seats 0 and 3), else on its right end
    rules::Point flag;
};
// Indexed by seat, going round the board: 0 and 3 on the left, 1 and 2 on the right. A name is
// anchored on its outer end (x of -320 or 320), so a longer name grows towards the middle and not
// off the side.
constexpr SeatHud kSeatHud[4] = {
    {{-258, 480}, {-320, 390}, true, {-290, 570}},
    {{257, 480}, {320, 390}, false, {290, 570}},
    {{257, -379}, {320, -298}, false, {290, -470}},
    {{-258, -379}, {-320, -298}, true, {-290, -470}},
};

// Counts the visible origin in, as the visible area need not start at 0. What hangs from the top
// edge uses this; the rest is placed from the centre.
float topEdge() {
    const auto& director = engine::Director::instance();
    return director.visibleOrigin().y + director.visibleSize().height;
}

// The waiting room's slots, as offsets from the centre, for two, three and four players.
std::vector<engine::Vec2> waitingSlots(int players) {
    // A count other than 2 or 3 falls through to the four slots. The length of the list also
    // decides how many avatars and labels the waiting room gets.
    if (players == 2) return {{-180, 0}, {180, 0}};
    if (players == 3) return {{0, 220}, {-180, -120}, {180, -120}};
    return {{0, 220}, {-200, -170}, {0, -170}, {200, -170}};
}

}  // namespace

// Needs boardLayer, the driver and the seat choices in the controller to be in place. A seat out
// of play gets its widgets too, only hidden, so the per-seat arrays are filled for all four seats
// and can be indexed without a gap.
void GamePlay::buildHud() {
    const engine::Vec2 centre = match::windowCentre();
    auto hudMenu = engine::Menu::create();
    engine::Menu* menu = boardLayer->addChild(std::move(hudMenu), kHudZ);

    for (int seat = 0; seat < 4; ++seat) {
        const SeatHud& hud = kSeatHud[seat];
        const bool inPlay = controller->noOfColorSelected[seat];

        auto name = makeOutlinedLabel("Player " + std::to_string(seat + 1), 25);
        name->setAnchorPoint({hud.nameOnLeft ? 0.0f : 1.0f, 0.5f});
        name->setPosition(match::screenPoint(hud.name));
        name->setName("name" + std::to_string(seat));
        name->setVisible(false);
        // A name stays hidden unless the driver takes names from the setup and this seat has one.
        // Otherwise the seat keeps the "Player 1" style text, unseen, until other code writes a
        // name and shows it.
        if (driver->namesSeatsFromSetup() && inPlay && !controller->seatName[seat].empty()) {
            name->setString(controller->seatName[seat]);
            name->setVisible(true);
        }
        nameLabels[seat] = boardLayer->addChild(std::move(name), kHudZ);

        auto ring = engine::ProgressRing::create("round_shadow.png");
        ring->setPosition(match::screenPoint(hud.avatar));
        ring->setReverseDirection(true);
        ring->setColor(kRingGreen);
        ring->setName("timer" + std::to_string(seat));
        // The scene takes ownership and the array keeps a plain pointer, as with the other widgets
        // here. Code that halts the match stops the ring's actions through this array.
        timerRings[seat] = addChild(std::move(ring), kTimerRingZ);

        auto panel = match::makeSprite("whitePanelLeftImg.png");
        panel->setPosition(match::screenPoint(hud.avatar));
        panel->setVisible(false);
        whitePanels[seat] = boardLayer->addChild(std::move(panel), kHudZ);

        // The last argument becomes the button's tag. playerProfileCallBack reads it back as the
        // seat number, so it has to stay equal to the index in profileCards.
        engine::Button* avatar = addButton(
            *menu, "avtar_box.png", match::screenPoint(hud.avatar), 0,
            [this](engine::Button* b) { playerProfileCallBack(b); },
            "avatar" + std::to_string(seat), seat);
        avatar->setVisible(inPlay);
        avatars[seat] = avatar;

        auto flag = match::makeSprite("default_Flag.png");
        flag->setPosition(match::screenPoint(hud.flag));
        flag->setVisible(false);
        flags[seat] = boardLayer->addChild(std::move(flag), kHudZ);

        // The level sits beside the flag, on the side of the board's middle.
        auto level = makeOutlinedLabel("Level-1", 25);
        level->setAnchorPoint({hud.nameOnLeft ? 0.0f : 1.0f, 0.5f});
        // Seat 0 has its flag at x -290, so the level starts at -255 and runs right; seat 1
        // mirrors that, ending at 255 and running left. The anchor and the sign of the shift must
        // change together, or the text would run over the flag.
        const float towardsMiddle = hud.nameOnLeft ? 35.0f : -35.0f;
        level->setPosition(match::screenPoint(hud.flag.x + towardsMiddle, hud.flag.y));
        level->setVisible(false);
        levelLabels[seat] = boardLayer->addChild(std::move(level), kHudZ);

        // The chat bubble points from the avatar towards the board.
        const bool mirrored = seat == 1 || seat == 2;
        auto bubble = match::makeSprite("msg_panel.png");
        bubble->setFlippedX(mirrored);
        // The bubble is a child of the avatar, so its position is in the avatar's own space. On
        // the right-hand seats its right end touches the avatar's left edge (x 0); on the
        // left-hand seats its left end touches the right edge (x equal to the width).
        bubble->setAnchorPoint({mirrored ? 1.0f : 0.0f, 0.5f});
        const engine::Size avatarSize = avatar->getContentSize();
        bubble->setPosition(mirrored ? 0.0f : avatarSize.width, avatarSize.height / 2);
        // Hidden by scale and not by visibility: showing the bubble means scaling it up, and the
        // text inside grows with it. Calling setVisible(true) alone would show nothing.
        bubble->setScale(0);
        bubble->setName("chatBubble" + std::to_string(seat));
        auto text = engine::Label::createWithTTF("PLAY FAST", scenewidgets::kFont, 20);
        text->setName("chatText" + std::to_string(seat));
        text->setTextColor(kBlackText);
        const engine::Size bubbleSize = bubble->getContentSize();
        text->setPosition(bubbleSize.width / 2, bubbleSize.height / 2);
        chatBubbleLabels[seat] = bubble->addChild(std::move(text));
        chatBubbles[seat] = avatar->addChild(std::move(bubble), 1);
    }

    const float menuY = topEdge() - 50;
    homeButton = addButton(
        *menu, "Home_Button1.png", {centre.x - 50, menuY}, 0,
        [this](engine::Button* b) { mainHomeBtn(b); }, "hudHome");
    messageButton = addButton(
        *menu, "msg_icon.png", {centre.x + 50, menuY}, 0,
        [this](engine::Button* b) { msgCallBack(b); }, "hudMessage");
    homeButton->setScale(0.6f);
    messageButton->setScale(0.6f);
    // Without chat the home button would stand 50 left of the centre beside a gap, so it moves to
    // the middle. The message button is still created, which keeps messageButton valid for other
    // code.
    if (!driver->offersChat()) {
        messageButton->setVisible(false);
        messageButton->setEnabled(false);
        homeButton->setPositionX(centre.x);
    }
}

// Adds an empty, hidden full-screen layer to the scene and returns a plain pointer to it; the
// scene owns it. The z values settle which overlay wins when two are up: the quit question at 50
// lies under the result at 51, and the reconnect notice at 70 lies over both.
engine::Node* GamePlay::addOverlay(int z, std::uint8_t veilAlpha) {
    engine::Node* overlay = addChild(engine::Layer::create(), z);
    // Added first, so that what a builder puts in afterwards is drawn over the veil. An alpha of 0
    // means no veil node at all, which suits the loading screen with its own background.
    if (veilAlpha > 0) overlay->addChild(engine::LayerColor::create({0, 0, 0, veilAlpha}));
    overlay->setVisible(false);
    return overlay;
}

// Ask for each layer once. A builder adds a new overlay and overwrites the field that pointed to
// the old one, which would stay in the scene; the waiting room would also append a second set of
// entries to waitingAvatars and waitingLabels.
void GamePlay::createLayerOf(MatchLayer layer) {
    switch (layer) {
        case MatchLayer::Waiting:
            buildWaitingScreen();
            break;
        case MatchLayer::QuitQuestion:
            buildQuitQuestion();
            break;
        case MatchLayer::Result:
            buildResultScreen();
            break;
        case MatchLayer::Chat:
            buildChatPanel();
            break;
        case MatchLayer::Profile:
            buildProfileCards();
            break;
        case MatchLayer::Loading:
            buildLoadingScreen();
            break;
    }
}

// Reads playerCount, localSeat, sceneMode and the room settings while building, so these must be
// settled beforehand; a later change does not alter the layout.
void GamePlay::buildWaitingScreen() {
    waitingLayer = addOverlay(52, 200);
    const engine::Vec2 centre = match::windowCentre();
    const float top = topEdge();
    GameController& setup = *controller;

    auto title = match::makeSprite("gameTitle.png");
    title->setScale(0.6f);
    const float titleY = top - 120;
    title->setPosition(centre.x, titleY);
    engine::Sprite* shownTitle = waitingLayer->addChild(std::move(title));

    auto text = match::makeSprite("waitingScreenTxt.png");
    text->setPosition(centre.x, titleY - 150);
    waitingText = waitingLayer->addChild(std::move(text));

    auto glow = match::makeSprite("VSGlow.png");
    glow->setPosition(centre);
    waitingLayer->addChild(std::move(glow));
    auto versus = match::makeSprite("VS.png");
    versus->setPosition(centre);
    waitingLayer->addChild(std::move(versus));

    auto menuNode = engine::Menu::create();
    engine::Menu* menu = waitingLayer->addChild(std::move(menuNode), 1);
    const std::vector<engine::Vec2> slots = waitingSlots(playerCount);
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const engine::Vec2 at = centre + slots[k];
        engine::Button* avatar = addButton(
            *menu, "avtar_box.png", at, 0, [this](engine::Button* b) { playerProfileCallBack(b); },
            "waitingAvatar" + std::to_string(k), static_cast<int>(k));
        // waitingAvatars and waitingLabels grow in step, one entry per slot, so index k means the
        // same slot in both. playerWaitingAnimation relies on that index for photoShown and
        // localSeat as well.
        waitingAvatars.push_back(avatar);
        auto plate = match::makeSprite("waitingNameBg.png");
        plate->setPosition(at.x, at.y - 105);
        waitingLayer->addChild(std::move(plate));
        auto label = engine::Label::createWithTTF(emptySlotName(), scenewidgets::kFont, 22);
        label->setPosition(at.x, at.y - 100);
        label->setName("waitingName" + std::to_string(k));
        // The z of 1 keeps the name above its plate, which lies 5 lower at nearly the same spot.
        waitingLabels.push_back(waitingLayer->addChild(std::move(label), 1));
    }

    // The line under the seats names the road: friends invited to a room, or the world.
    auto text2 = match::makeSprite(setup.isPrivateRoom ? "waitingScreenTxt2.png"
                                                       : "waitingWorldwideTxt.png");
    text2->setPosition(centre.x, centre.y - 410);
    waitingText2 = waitingLayer->addChild(std::move(text2));

    // Stands exactly where waitingText2 does, so whoever reveals it should hide that line. It
    // shares its handler with the share button; the tag, 1 here and 0 there, sets the two apart.
    waitingPlayButton = addButton(
        *menu, "Play_button.png", {centre.x, centre.y - 410}, 0,
        [this](engine::Button* b) { waitinScreenPlyBtnCallBack(b); }, "waitingPlay", 1);
    waitingPlayButton->setVisible(false);
    // Hidden and disabled go together for this button, so showing it later takes both calls; made
    // visible alone, it would not answer a press.
    waitingPlayButton->setEnabled(false);

    waitingHomeButton = addButton(
        *menu, "Home_Button1.png", {centre.x - 285, top - 50}, 0,
        [this](engine::Button* b) { pauseLayerHomeBtn(b); }, "waitingHome");
    waitingShareButton = addButton(
        *menu, "share_button.png", {centre.x + 285, top - 50}, 0,
        [this](engine::Button* b) { waitinScreenPlyBtnCallBack(b); }, "waitingShare", 0);
    waitingHomeButton->setScale(0.6f);
    waitingShareButton->setScale(0.6f);
    waitingShareButton->setVisible(false);
    waitingShareButton->setEnabled(false);

    // The creator of a friends room shows its code to the others.
    if (localSeat == 0 && setup.isPrivateRoom && sceneMode == 4) {
        shownTitle->setPositionY(titleY + 20);
        waitingShareButton->setVisible(true);
        waitingShareButton->setEnabled(true);
        waitingText->setVisible(false);
        auto codePanel = match::makeSprite("codePanel.png");
        // This comes to titleY - 150, the very place of waitingText, which is why that text is
        // hidden above. The title moves up by 20 to leave the panel more room.
        codePanel->setPosition(centre.x, titleY + 20 - 170);
        const engine::Size panelSize = codePanel->getContentSize();
        // The code is read once, while the screen is built, so it must already be stored under
        // this key by then.
        auto code =
            engine::Label::createWithTTF(setup.getStringForKey("codeShare", ""), "arial", 35);
        code->setTextColor(kWhiteText);
        code->setBold(true);
        code->setPosition(panelSize.width / 2, panelSize.height / 2);
        code->setName("roomCode");
        codePanel->addChild(std::move(code));
        waitingLayer->addChild(std::move(codePanel));
    }
}

// One step of the shuffling faces in the waiting room: each call draws a new picture for the slots
// still without a photo. A slot settles once its photoShown entry is true, and the player's own
// slot is left alone from the start. Two slots may draw the same picture.
void GamePlay::playerWaitingAnimation(float) {
    for (std::size_t k = 0; k < waitingAvatars.size(); ++k) {
        if (static_cast<int>(k) == localSeat || photoShown[k]) continue;
        const int number = controller->getRandom(1, 6);
        // A draw of 3 gives "profile3.png", so the range passed to getRandom must match the
        // numbered pictures that exist.
        const std::string picture = "profile" + std::to_string(number) + ".png";
        waitingAvatars[k]->loadTextures(picture, picture);
        // Replaces the slot number given in buildWaitingScreen with the picture's number. From
        // here on the tag of a waiting avatar says which face it shows, not which slot it is.
        waitingAvatars[k]->setTag(number);
    }
}

void GamePlay::buildQuitQuestion() {
    // pauseMatch leaves this layer and everything below it running. Whatever must stay alive while
    // the question is open has to be added under quitLayer, not directly to the scene.
    quitLayer = addOverlay(50, kDimmed);
    const engine::Vec2 centre = match::windowCentre();
    auto box = match::makeSprite("ratebg.png");
    box->setPosition(centre);
    const engine::Size boxSize = box->getContentSize();
    quitLayer->addChild(std::move(box));

    auto title = match::makeSprite("gameTitle.png");
    title->setScale(0.6f);
    title->setPosition(centre.x, centre.y + boxSize.height / 2 - 60);
    quitLayer->addChild(std::move(title));

    auto question = makeOutlinedLabel(kQuitQuestionText, 45);
    question->setPosition(centre.x, centre.y + 20);
    question->setName("quitText");
    quitLayer->addChild(std::move(question));

    auto menuNode = engine::Menu::create();
    engine::Menu* menu = quitLayer->addChild(std::move(menuNode), 1);
    // Title and buttons are measured from the box's edges: with a box 400 high the title would sit
    // 140 above the centre and the buttons 100 below it. A picture of another height moves them
    // along.
    const float buttonsY = centre.y - boxSize.height / 2 + 100;
    addButton(
        *menu, "yes_button.png", {centre.x - 115, buttonsY}, kDimmed,
        [this](engine::Button* b) { confirmBtnCallBack(b); }, "quitYes")
        ->setScale(0.8f);
    addButton(
        *menu, "no_button.png", {centre.x + 115, buttonsY}, kDimmed,
        [this](engine::Button* b) { cancleBtnCallBack(b); }, "quitNo")
        ->setScale(0.8f);
}

void GamePlay::buildResultScreen() {
    resultLayer = addOverlay(51, kDimmed);
    const engine::Vec2 centre = match::windowCentre();
    auto box = match::makeSprite("boxBg.png");
    box->setPosition(centre);
    resultLayer->addChild(std::move(box));

    // The four pictures lie on the same spot, all hidden. The end of the match shows the winner's
    // alone, as finishReplay does; with no winner none is shown.
    for (int seat = 0; seat < 4; ++seat) {
        auto avatar = match::makeSprite("avtar_box.png");
        avatar->setPosition(centre.x, centre.y + 100);
        avatar->setVisible(false);
        resultAvatars[seat] = resultLayer->addChild(std::move(avatar));
    }

    auto total = makeOutlinedLabel("Total Coin: 0", 30);
    total->setPosition(centre.x, centre.y + 235);
    total->setName("resultTotalCoin");
    total->setVisible(false);
    resultTotalCoin = resultLayer->addChild(std::move(total));
    auto win = makeOutlinedLabel("Win Coin: 0", 30);
    win->setPosition(centre.x, centre.y + 195);
    win->setName("resultWinCoin");
    win->setVisible(false);
    resultWinCoin = resultLayer->addChild(std::move(win));

    auto title = makeOutlinedLabel("Win The Match.", 28);
    title->setPosition(centre.x, centre.y - 10);
    title->setName("resultTitle");
    resultTitle = resultLayer->addChild(std::move(title));
    auto dice = makeOutlinedLabel("", 22);
    dice->setPosition(centre.x, centre.y - 190);
    dice->setName("resultDice");
    // Starts without text. A replay writes the verdict on its record's dice here in startReplay,
    // so this screen has to be built before that runs.
    resultDice = resultLayer->addChild(std::move(dice));

    auto menuNode = engine::Menu::create();
    engine::Menu* menu = resultLayer->addChild(std::move(menuNode), 1);
    const float rowY = centre.y - 110;
    // Kept in a field because a replay hides and disables it. The share and home buttons beside it
    // stay as they are built, so no pointer to them is kept.
    replyButton = addButton(
        *menu, "reply.png", {centre.x - 165, rowY}, 0,
        [this](engine::Button* b) { replyBtnCallBack(b); }, "resultReply");
    addButton(
        *menu, "share_button.png", {centre.x, rowY}, 0,
        [this](engine::Button* b) { shareBtnCallBack(b); }, "resultShare");
    addButton(
        *menu, "Home_Button1.png", {centre.x + 165, rowY}, 0,
        [this](engine::Button* b) { homeBtnCallBack(b); }, "resultHome");
}

// Builds one card per seat, all hidden and all in the same place; playerProfileCallBack picks the
// one to show. Where the driver shows no accounts, the flag, level and coins are built but stay
// hidden, so the arrays are still complete.
void GamePlay::buildProfileCards() {
    profileLayer = addOverlay(52, kDimmed);
    const engine::Vec2 centre = match::windowCentre();
    const bool accounts = driver->showsAccounts();

    for (int seat = 0; seat < 4; ++seat) {
        auto card = match::makeSprite("ratebg.png");
        card->setPosition(centre);
        card->setVisible(false);
        card->setName("profileCard" + std::to_string(seat));
        const engine::Size size = card->getContentSize();
        // Positions inside a card count from its lower left corner, not from the window's centre,
        // so the card can be moved without touching its contents.
        const float midX = size.width / 2, midY = size.height / 2;

        auto avatar = match::makeSprite("avtar_box.png");
        avatar->setPosition(midX, midY + 120);
        profileAvatars[seat] = card->addChild(std::move(avatar));
        auto flag = match::makeSprite("default_Flag.png");
        flag->setPosition(midX, midY + 30);
        flag->setVisible(accounts);
        profileFlags[seat] = card->addChild(std::move(flag));

        // The name is taken at this moment. If a seat's name changes later, profileNames has to be
        // updated as well.
        auto name = makeOutlinedLabel(seatDisplayName(seat), 35);
        name->setPosition(midX, midY - 30);
        name->setName("profileName" + std::to_string(seat));
        profileNames[seat] = card->addChild(std::move(name));
        auto level = makeOutlinedLabel("Level: 1", 35);
        level->setPosition(midX, midY - 80);
        level->setVisible(accounts);
        profileLevels[seat] = card->addChild(std::move(level));
        auto coin = match::makeSprite("single_coin.png");
        coin->setScale(0.9f);
        coin->setPosition(midX - 80, midY - 130);
        coin->setVisible(accounts);
        profileCoinIcons[seat] = card->addChild(std::move(coin));
        auto coins = makeOutlinedLabel("10,000", 35);
        coins->setPosition(midX + 20, midY - 130);
        coins->setVisible(accounts);
        profileCoins[seat] = card->addChild(std::move(coins));

        // The move hands the card to the layer and empties the local pointer, so its children have
        // to be added before this line.
        profileCards[seat] = profileLayer->addChild(std::move(card));
    }

    const float fieldsY = centre.y - 330;
    auto back = match::makeSprite("blank.png");
    // The backing, the text field and the message picture share this spot and are layered by z: 0,
    // 1 and 2. The picture is a plain sprite without a callback, and the field reports to the
    // scene through its delegate.
    back->setPosition(centre.x - 40, fieldsY);
    privateChatBack = profileLayer->addChild(std::move(back));
    auto field = engine::TextField::create("", scenewidgets::kFont, 20, {200, 130});
    field->setName("privateChat");
    field->setPosition(centre.x - 40, fieldsY);
    field->setTextColor(kWhiteText);
    field->setMaxLength(16);
    field->setInputCase(engine::InputCase::AllCapitals);
    field->setReturnKind(engine::ReturnKind::Send);
    field->setDelegate(this);
    privateChatField = profileLayer->addChild(std::move(field), 1);
    auto send = match::makeSprite("message_btn.png");
    send->setPosition(centre.x - 40, fieldsY);
    privateChatSend = profileLayer->addChild(std::move(send), 2);

    auto menuNode = engine::Menu::create();
    engine::Menu* menu = profileLayer->addChild(std::move(menuNode), 3);
    addButton(
        *menu, "close_button.png", {centre.x + 260, centre.y + 260}, 0,
        [this](engine::Button* b) { profileCloseCallBack(b); }, "profileClose");
    // Uses the same handler as the share button of the result screen, so a change to
    // shareBtnCallBack affects both places.
    profileShareButton = addButton(
        *menu, "share_button.png", {centre.x + 150, fieldsY}, 0,
        [this](engine::Button* b) { shareBtnCallBack(b); }, "profileShare");
    profileShareButton->setScale(0.8f);
    profileShareButton->setVisible(false);
    profileShareButton->setEnabled(false);
}

void GamePlay::buildLoadingScreen() {
    loadingLayer = addOverlay(52, 0);
    const engine::Vec2 centre = match::windowCentre();
    auto background = match::makeSprite("gameBg.jpg");
    background->setPosition(centre);
    loadingLayer->addChild(std::move(background));
    auto title = match::makeSprite("gameTitle.png");
    title->setPosition(centre.x, centre.y + 430);
    loadingLayer->addChild(std::move(title));

    auto text = match::makeSprite("Loading-text.png");
    text->setPosition(centre.x, centre.y - 90);
    // Measured before the sprite is moved into the layer on the next line, after which the local
    // pointer is empty.
    const float textEnd = centre.x + text->getContentSize().width / 2;
    loadingLayer->addChild(std::move(text));
    for (int i = 0; i < 3; ++i) {
        auto dot = match::makeSprite("loadingDot.png");
        // Puts the dots 15, 45 and 75 to the right of the text's end. They start fully transparent
        // but visible, so raising the opacity is enough to make them appear.
        dot->setPosition(textEnd + 15 + 30.0f * i, centre.y - 90);
        dot->setOpacity(0);
        loadingDots[i] = loadingLayer->addChild(std::move(dot));
    }

    auto menuNode = engine::Menu::create();
    engine::Menu* menu = loadingLayer->addChild(std::move(menuNode), 1);
    loadingHomeButton = addButton(
        *menu, "Home_Button1.png", {centre.x, centre.y - 300}, 0,
        [this](engine::Button* b) { loadingHomeBtnCallBack(b); }, "loadingHome");
    loadingHomeButton->setVisible(false);
    loadingHomeButton->setEnabled(false);
}

// Opens a seat's card only from plain play, so it cannot stack on another overlay. The waiting
// room's avatars use this handler too; the check on waitingLayer turns their presses away, and it
// has to, because their tags are not seat numbers.
void GamePlay::playerProfileCallBack(engine::Button* avatar) {
    if (gameState != MatchState::Playing || (waitingLayer != nullptr && waitingLayer->isVisible()))
        return;
    controller->playSFX(scenewidgets::kPressSound);
    profileSeat = avatar->getTag();
    // The card is chosen before the state changes, so the overlay does not come up with the card
    // of the seat looked at last.
    for (int seat = 0; seat < 4; ++seat) profileCards[seat]->setVisible(seat == profileSeat);
    setGameState(MatchState::Profile);
}

void GamePlay::profileCloseCallBack(engine::Button*) {
    // The state may have moved on while the card was open, for instance to the result. Without
    // this check a late press would pull the match back to Playing.
    if (gameState != MatchState::Profile) return;
    controller->playSFX(scenewidgets::kPressSound);
    setGameState(MatchState::Playing);
}

// Follows the same rule as the profile cards: chat opens from plain play and not while the waiting
// room is up. Whether the match pauses beneath it is decided in pausesUnder by the driver.
void GamePlay::msgCallBack(engine::Button*) {
    if (gameState != MatchState::Playing || (waitingLayer != nullptr && waitingLayer->isVisible()))
        return;
    controller->playSFX(scenewidgets::kPressSound);
    setGameState(MatchState::Chat);
}

void GamePlay::chatCloseCallBack(engine::Button*) {
    // Guards against a press that arrives after the chat has already been left, as when a lost
    // connection has put the state back to Playing.
    if (gameState != MatchState::Chat) return;
    controller->playSFX(scenewidgets::kPressSound);
    setGameState(MatchState::Playing);
}
