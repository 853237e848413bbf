// In-match chat: the quick messages, typed texts and the bubbles beside the avatars, and the
// messages that the server brings from the room.
#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/Player.h"
#include "online/SEngineIO.h"

namespace {

constexpr const char* kBuiltInMessages[] = {"I LOVE QUADRAZO", "HI ALL!",       "WELL TRIED!",
                                            "WELL PLAYED",     "I WILL WIN!!!", "I KICK YOUR BUTT",
                                            "TRY FOR SIX"};
constexpr float kListWidth = 500;
constexpr float kListHeight = 400;
constexpr float kListHeightWithOwn = 310;
constexpr float kEntryHeight = 60;
constexpr int kMaxTypedLength = 16;
constexpr float kBubbleGrowSeconds = 0.2f;
// With growing and shrinking, a bubble takes 0.2 + 2.0 + 0.2 = 2.4 s.
constexpr float kBubbleStaySeconds = 2.0f;

// The player's own messages follow the built-in ones and are stored as msg1 to msgN, with N in
// noOfMsgAdded. Empty ones are skipped, so a list index does not give the key number: with 3
// stored and msg2 empty the list has 7 + 2 = 9 entries, and msg3 is at index 8.
std::vector<std::string> storedQuickMessages(GameController& settings) {
    std::vector<std::string> messages(std::begin(kBuiltInMessages), std::end(kBuiltInMessages));
    const int own = settings.getIntegerForKey("noOfMsgAdded", 0);
    for (int i = 1; i <= own; ++i) {
        const std::string key = "msg" + std::to_string(i);
        std::string text = settings.getStringForKey(key.c_str(), "");
        if (!text.empty()) messages.push_back(std::move(text));
    }
    return messages;
}

// The parent owns the field; the returned pointer is only for finding it again. The delegate is
// called back by the field, which is why ~GamePlay detaches it.
engine::TextField* addChatField(engine::Node* parent, const char* name, engine::Size box,
                                engine::ReturnKind returnKind, engine::Vec2 at,
                                engine::TextFieldDelegate* delegate) {
    auto field = engine::TextField::create("", scenewidgets::kFont, 30, box);
    field->setName(name);
    field->setPosition(at);
    field->setTextColor({255, 255, 255, 255});
    field->setMaxLength(kMaxTypedLength);
    field->setInputCase(engine::InputCase::AllCapitals);
    field->setReturnKind(returnKind);
    field->setDelegate(delegate);
    return parent->addChild(std::move(field), 2);
}

}  // namespace

void GamePlay::buildChatPanel() {
    chatLayer = addOverlay(51, 180);
    const engine::Vec2 centre = match::windowCentre();
    auto box = match::makeSprite("boxBg.png");
    box->setPosition(centre);
    const engine::Size boxSize = box->getContentSize();
    chatLayer->addChild(std::move(box));
    auto title = match::makeSprite("chattingTitle.png");
    title->setPosition(centre.x, centre.y + boxSize.height / 2);
    chatLayer->addChild(std::move(title));

    // The messages must be loaded before the list is built, because buildChatList makes one entry
    // for each of them.
    quickMessages = storedQuickMessages(*controller);
    buildChatList(false);

    const engine::Vec2 addAt{centre.x, centre.y - 205};
    auto addBack = match::makeSprite("ADD_NEW_PDM_BTN1.png");
    addBack->setPosition(addAt);
    chatLayer->addChild(std::move(addBack), 1);
    addPublicChatField =
        addChatField(chatLayer, "addPublicChat", {295, 123}, engine::ReturnKind::Done, addAt, this);
    // The cover, at z 3, lies over the text field at z 2 and the backing at z 1. editingDidBegin
    // hides it and editingReturn brings it back.
    auto cover = match::makeSprite("ADD_NEW_PDM_BTN.png");
    cover->setPosition(addAt);
    addPublicChatCover = chatLayer->addChild(std::move(cover), 3, "addPublicChatCover");

    const engine::Vec2 chatAt{centre.x + 50, centre.y - 312};
    auto penal = match::makeSprite("profile_name_penal.png");
    penal->setScaleX(0.6f);
    penal->setPosition(chatAt);
    chatLayer->addChild(std::move(penal), 1);
    publicChatField =
        addChatField(chatLayer, "publicChat", {235, 84}, engine::ReturnKind::Send, chatAt, this);
    publicChatField->setPlaceholder("Enter here..");
    auto chatLabel = scenewidgets::makeOutlinedLabel("Chat :", 28);
    chatLabel->setAnchorPoint({1.0f, 0.5f});
    chatLabel->setPosition(chatAt.x - 130, chatAt.y);
    chatLayer->addChild(std::move(chatLabel), 1);

    auto menuNode = engine::Menu::create();
    engine::Menu* menu = chatLayer->addChild(std::move(menuNode), 4);
    scenewidgets::addButton(
        *menu, "close_button.png",
        {centre.x + boxSize.width / 2 - 30, centre.y + boxSize.height / 2 - 30}, 0,
        [this](engine::Button* b) { chatCloseCallBack(b); }, "chatClose");
}

// Replaces the whole list rather than adding to it. Each entry's tag is its index in
// quickMessages, so the list has to be rebuilt whenever that vector changes.
void GamePlay::buildChatList(bool showBottom) {
    if (chatList != nullptr) chatList->removeFromParent();
    const engine::Vec2 centre = match::windowCentre();
    const float height = showBottom ? kListHeightWithOwn : kListHeight;
    auto list = engine::ScrollView::create({kListWidth, height});
    list->setName("chatList");
    // The top edge stays at centre.y + 250 for both heights: the bottom is at centre.y - 150 for
    // 400 and at centre.y - 60 for 310.
    list->setPosition(centre.x - kListWidth / 2, centre.y + 250 - height);
    list->setBounceEnabled(true);
    list->setScrollBarColor({189, 78, 0});
    list->setScrollBarAutoHide(false);
    const int count = static_cast<int>(quickMessages.size());
    list->setInnerContainerSize({kListWidth, kEntryHeight * count});

    for (int i = 0; i < count; ++i) {
        // Heights count from the bottom, so the first message gets the largest y. With 7 messages
        // the inner height is 420, the first entry is at 60 * 7 - 20 = 400 and the last at 40.
        const float y = kEntryHeight * (count - i) - 20;
        auto entry = engine::Button::create("player_name_box1.png");
        entry->setScale(2.0f, 0.7f);
        // The button serves only as the tap area; the label added above it is what the player
        // reads.
        entry->setOpacity(0);
        entry->setPosition(255, y);
        entry->setTag(i);
        entry->setCallback([this](engine::Button* b) { chatListCallBack(b); });
        list->addChild(std::move(entry), 0, i);
        auto label = scenewidgets::makeOutlinedLabel(quickMessages[i], 35);
        label->setBold(true);
        label->setPosition(255, y);
        label->setTag(i);
        list->addChild(std::move(label), 1, i);
    }
    // After a message is added the list opens at its end, where the new one stands.
    if (showBottom)
        list->jumpToBottom();
    else
        list->jumpToTop();
    chatList = chatLayer->addChild(std::move(list), 1);
}

void GamePlay::chatListCallBack(engine::Button* entry) {
    // A tap that arrives when the chat is no longer the current state sends nothing.
    if (gameState != MatchState::Chat) return;
    const int i = entry->getTag();
    if (i < 0 || i >= static_cast<int>(quickMessages.size())) return;
    setGameState(MatchState::Playing);
    sendPublicMessage(quickMessages[i]);
}

void GamePlay::displayChatMsg(int seat, const std::string& text) {
    if (seat < 0 || seat >= 4) return;
    engine::Sprite* bubble = chatBubbles[seat];
    // Ends the sequence of an earlier message, whose closing shrink would otherwise hide the new
    // text too soon.
    bubble->stopAllActions();
    chatBubbleLabels[seat]->setString(text);
    // Beside the avatar lie the seat's die and pointing hand: while they are shown the bubble
    // moves off them, past the name towards the board.
    const Player& player = *players[seat];
    const bool turnShown = player.dice->isVisible() || player.hand->isVisible();
    // Seats 1 and 2 have the bubble at the avatar's left edge, seats 0 and 3 at its right edge.
    const bool mirrored = seat == 1 || seat == 2;
    const bool topSeat = seat == 0 || seat == 1;
    const engine::Size avatarSize = bubble->getParent()->getContentSize();
    if (turnShown) {
        // For an avatar 100 by 100, a top seat's bubble goes to (50, -45), below it, and a bottom
        // seat's to (50, 145), above it.
        bubble->setPosition(avatarSize.width / 2,
                            topSeat ? -avatarSize.height * 0.45f : avatarSize.height * 1.45f);
    } else {
        bubble->setPosition(mirrored ? 0.0f : avatarSize.width, avatarSize.height / 2);
    }
    // Starts from whatever scale the bubble has now, so a message that interrupts another grows on
    // from there. It ends at scale 0, which hides the bubble without changing its visible flag.
    bubble->runAction(engine::Sequence::create(engine::ScaleTo::create(kBubbleGrowSeconds, 1.0f),
                                               engine::DelayTime::create(kBubbleStaySeconds),
                                               engine::ScaleTo::create(kBubbleGrowSeconds, 0.0f)));
}

void GamePlay::updateChatScroll(const std::string& text) {
    // Numbers start at 1: with two messages stored, the new text becomes msg3. The number comes
    // from the settings and not from quickMessages, which also holds the built-in messages and
    // leaves out empty ones.
    const int count = controller->getIntegerForKey("noOfMsgAdded", 0) + 1;
    controller->setIntegerForKey("noOfMsgAdded", count);
    const std::string key = "msg" + std::to_string(count);
    controller->setStringForKey(key.c_str(), text);
    // Read back from the settings so that the list on screen matches what the next start will
    // load.
    quickMessages = storedQuickMessages(*controller);
    buildChatList(true);
}

// Shared by the fields of the chat panel and the profile card, hence the two states let through.
// The public chat field has nothing lying over it to hide.
void GamePlay::editingDidBegin(engine::TextField* field) {
    if (gameState != MatchState::Chat && gameState != MatchState::Profile) return;
    if (field == addPublicChatField) addPublicChatCover->setVisible(false);
    if (field == privateChatField) privateChatSend->setVisible(false);
    field->setVisible(true);
}

void GamePlay::editingReturn(engine::TextField* field) {
    if (gameState != MatchState::Chat && gameState != MatchState::Profile) return;
    // Copied before the field is cleared below, as the text is still needed for sending or
    // storing.
    const std::string text = field->getText();
    if (field == publicChatField) {
        // An empty line leaves the chat open and sends nothing.
        if (text.empty()) return;
        field->setText("");
        setGameState(MatchState::Playing);
        sendPublicMessage(text);
    } else if (field == addPublicChatField) {
        // The cover returns even when nothing was typed; only a non-empty text is stored. The chat
        // stays open so that the player can pick the new message from the list.
        addPublicChatCover->setVisible(true);
        field->setText("");
        if (!text.empty()) updateChatScroll(text);
    } else if (field == privateChatField) {
        // Kept because onSendPrivateMsgDone receives only a result code and needs the text for the
        // sender's own bubble.
        lastPrivateMessage = text;
        privateChatSend->setVisible(true);
        field->setText("");
        if (text.empty()) return;
        setGameState(MatchState::Playing);
        // The message goes to the seat whose profile card was open, which profileSeat still names
        // after the card has closed.
        sendPrivateMessage(profileSeat, text);
    }
}

// --- Messages from the server ----------------------------------------------------------------

void GamePlay::onMsgRecive(int result, const SEngineIO::userInfo& sender, const std::string& text) {
    if (result != 0) return;
    // The sender is matched by user ID against the room's seats. Empty seats are left out so that
    // a sender without an ID cannot match them. Room seats count from 1 and the board's from 0, so
    // seatNo 3 shows at seat 2; a number outside the board is dropped by displayChatMsg.
    for (const SEngineIO::userInfo& user : SEngineIO::getInstance()->seatList())
        if (!user.userID.empty() && user.userID == sender.userID)
            displayChatMsg(user.seatNo - 1, text);
}

void GamePlay::onPrivateMsgRecive(int result, const SEngineIO::userInfo& sender,
                                  const std::string& text) {
    if (result != 0 || sender.userID.empty()) return;
    // From here a private message takes the same path as a public one and appears in the same
    // bubble beside the sender's avatar.
    onMsgRecive(result, sender, text);
}

void GamePlay::onSendPrivateMsgDone(int result) {
    // The sender sees its own private message once the server has taken it.
    if (result == 0) displayChatMsg(localSeat, lastPrivateMessage);
}
