// The online match before and around play: the waiting room, the photos and the computer
// players the server seats at a lonely public table, the starts, the pot, users leaving,
// rematch replies and the other players' account data.
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/ChipsFormat.h"
#include "app/DisplayName.h"
#include "app/GameController.h"
#include "app/PhotoPicture.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressRing.h"
#include "match/GamePlay.h"
#include "match/MatchArt.h"
#include "match/MatchDriver.h"
#include "match/Player.h"
#include "match/ScheduleKeys.h"
#include "online/AccountFigures.h"
#include "online/JsonMember.h"
#include "online/SEngineIO.h"
#include "platform/Extras.h"

namespace {

// Seconds, counted from the latest picture arrival, since seatPictureArrived cancels and schedules
// the timer again each time.
constexpr double kStopWaitingAfter = 60;
constexpr double kShuffleEvery = 0.2;
// Seconds from the pot animation to the start request that seat 0 sends in mode 0. Modes 4 and 5
// use kFeeAfterPot instead, as their game has already been started by then.
constexpr double kStartAfterPot = 3;
constexpr double kFeeAfterPot = 2;
constexpr std::size_t kNameCharacters = 9;
// Also a marker: seatPictureArrived takes a play button at this opacity or below as already used.
constexpr std::uint8_t kDimmed = 150;

SEngineIO& io() { return *SEngineIO::getInstance(); }

// snprintf cuts the text at 95 characters and still terminates it, so a long name cannot overrun
// the buffer.
std::string formattedName(const char* format, const std::string& name) {
    char text[96];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

std::string formatted(const char* format, int value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// An empty userID marks a free place in the seat list. The result is compared with playerCount to
// tell whether the room is full.
int GamePlay::seatedUserCount() const {
    int count = 0;
    for (const SEngineIO::userInfo& user : io().seatList())
        if (!user.userID.empty()) ++count;
    return count;
}

// Out-of-range seats are ignored. The waiting labels are checked against their own size because
// there may be fewer of them than the four board seats.
void GamePlay::writeSeatName(int seat, const std::string& name) {
    if (seat < 0 || seat >= 4) return;
    if (static_cast<std::size_t>(seat) < waitingLabels.size()) waitingLabels[seat]->setString(name);
    nameLabels[seat]->setString(name);
    profileNames[seat]->setString(name);
}

// Opacity is set along with visibility because onUserLeftRoomDone fades the name to 0; showing the
// seat again must undo that. Hiding also removes the panel, tokens and dice, but showing does not
// bring those back.
void GamePlay::showSeatOnBoard(int seat, bool shown) {
    nameLabels[seat]->setVisible(shown);
    nameLabels[seat]->setOpacity(shown ? 255 : 0);
    avatars[seat]->setVisible(shown);
    flags[seat]->setVisible(shown);
    levelLabels[seat]->setVisible(shown);
    if (!shown) {
        whitePanels[seat]->setVisible(false);
        players[seat]->playerSetVisible(false);
        players[seat]->dice->setVisible(false);
    }
}

// Covers the waiting timeout, the delayed start request and the shuffling animation, so none of
// them fires once the pot or the match is under way.
void GamePlay::cancelWaitingTimers() {
    unschedule("callStopWaitingAndStartGame");
    unschedule("callStartGame");
    unschedule("playerWaitingAnimation");
}

// --- Scene start -----------------------------------------------------------------------------

void GamePlay::startOnlineMatch() {
    // The seat is refreshed first because the seat types below are derived from it: exactly one
    // seat is played here and the others are opponents.
    localSeat = driver->ownSeat(localSeat);
    for (int seat = 0; seat < 4; ++seat)
        controller->seatType[seat] =
            seat == localSeat ? SeatType::PlaySelf : SeatType::PlayOpponent;
    io().getUserInfo(controller->getStringForKey("userID", ""));
    for (const SEngineIO::userInfo& user : io().seatList()) {
        // One locked seat is enough to bring up the waiting screen and disable the home button.
        // onUpdateUserInfoEvent reverses both.
        if (!user.lock) continue;
        waitingLayer->setVisible(true);
        homeButton->setEnabled(false);
        schedule(
            "playerWaitingAnimation", [this](float dt) { playerWaitingAnimation(dt); },
            kShuffleEvery);
    }
    // A lonely public table waits for the server: it seats computer players after its wait.
    for (const SEngineIO::userInfo& user : io().seatList())
        if (!user.userID.empty()) requestSeatPicture(user);
}

// --- Arrivals --------------------------------------------------------------------------------

void GamePlay::onSubscribeRoomDone(int, const SEngineIO::roomInfo& room) {
    // A room in state 1 is left alone; callStopWaitingAndStartGame makes the same test before it
    // starts a match.
    if (room.roomState == 1) return;
    if (waitingLayer == nullptr || !driver->followsRoom()) return;
    const SEngineIO::Seats& seats = io().seatList();
    for (std::size_t k = 0; k < seats.size() && k < 4; ++k) {
        if (seats[k].userID.empty()) continue;
        requestSeatPicture(seats[k]);
        writeSeatName(static_cast<int>(k), cutName(seats[k].userName, kNameCharacters, ".."));
        if (!seats[k].lock) waitingLayer->setVisible(true);
    }
}

void GamePlay::onUserJoinRoomDone(int err, int seatNo, const SEngineIO::userInfo& user) {
    if (err != 0) return;
    const bool privateRoom = (sceneMode == 4 || sceneMode == 5) && controller->isPrivateRoom;
    if (privateRoom) {
        // The play button appears only for the player in seat 0, and only once somebody else has
        // joined, so nobody can start a private room alone.
        if (user.userID != controller->getStringForKey("userID", "") && localSeat == 0 &&
            io().currentRoom().roomState != 1) {
            waitingText2->setVisible(false);
            waitingPlayButton->setVisible(true);
            waitingPlayButton->setEnabled(true);
            waitingPlayButton->setOpacity(255);
        }
    }
    if (privateRoom && seatNo >= 1 && seatNo <= 4) controller->noOfColorSelected[seatNo - 1] = true;
    if (waitingLayer == nullptr || !driver->followsRoom()) return;
    const SEngineIO::Seats& seats = io().seatList();
    for (std::size_t k = 0; k < seats.size() && k < 4; ++k) {
        if (seats[k].userID.empty()) continue;
        requestSeatPicture(seats[k]);
        writeSeatName(static_cast<int>(k), cutName(seats[k].userName, kNameCharacters, ".."));
        if (!seats[k].lock) waitingLayer->setVisible(true);
    }
    // The room is full: leaving is blocked while the match is being prepared, and the play button
    // can no longer be pressed.
    if (seatedUserCount() == playerCount) {
        waitingHomeButton->setEnabled(false);
        waitingHomeButton->setOpacity(kDimmed);
        waitingPlayButton->setEnabled(false);
        // Deliberately above kDimmed: seatPictureArrived reads an opacity over 150 as "start not
        // yet announced". At 160 the button looks disabled, yet the last picture can still trigger
        // the stage message; at 150 it would not.
        waitingPlayButton->setOpacity(160);
    }
}

void GamePlay::onPhotoDownload(int err, const std::string& userID,
                               std::shared_ptr<engine::Texture> photo) {
    if (err != 0 || !photo) {
        // Asked again after a growing pause, a bounded number of times. Once given up, the
        // user keeps the default picture and counts as arrived: a missing photo must not hold
        // the room on its waiting screen for ever.
        if (userID.empty()) return;
        if (const auto pause = photoRetry.nextPause(userID)) {
            // The timer's name includes the user, so retries for different users run side by side
            // instead of sharing one timer. The callback captures only the id and goes through the
            // SEngineIO instance, so it does not depend on this object.
            scheduleOnce(
                "photoRetry" + userID,
                [userID](float) { SEngineIO::getInstance()->downloadProfilePhotoOf(userID); },
                *pause);
            return;
        }
        // From here the failure is handled as an arrival without a picture: seatPictureArrived
        // counts the user but leaves the pictures alone.
        photo = nullptr;
    } else {
        photoRetry.succeeded(userID);
    }
    seatPictureArrived(userID, std::move(photo));
}

// Real users are downloaded and reach seatPictureArrived through onPhotoDownload; computer players
// are drawn at once and take the same path with no photo. The photoUsers test lets a computer
// player through only once, otherwise each later arrival would draw new random coins for it and
// restart the waiting timeout.
void GamePlay::requestSeatPicture(const SEngineIO::userInfo& user) {
    if (user.computerPicture.empty()) {
        io().downloadProfilePhotoOf(user.userID);
        return;
    }
    if (std::find(photoUsers.begin(), photoUsers.end(), user.userID) != photoUsers.end()) return;
    showComputerSeat(user);
    seatPictureArrived(user.userID, nullptr);
}

// Counts a user as ready and, when everyone is, moves the room towards its start. A null photo
// still counts.
void GamePlay::seatPictureArrived(const std::string& userID,
                                  std::shared_ptr<engine::Texture> photo) {
    const SEngineIO::Seats& seats = io().seatList();
    const bool seated = std::any_of(seats.begin(), seats.end(), [&](const SEngineIO::userInfo& u) {
        return u.userID == userID;
    });
    // A download can finish after its user has left; counting it would make the room look fuller
    // than it is.
    if (!seated) return;
    // Each id is kept once, since the size of this list is compared with playerCount and pictures
    // are asked for repeatedly.
    if (std::find(photoUsers.begin(), photoUsers.end(), userID) == photoUsers.end())
        photoUsers.push_back(userID);
    for (const SEngineIO::userInfo& user : seats) {
        if (user.userID != userID) continue;
        const int s = user.seatNo - 1;
        if (s < 0 || s >= 4) continue;
        controller->noOfColorSelected[s] = true;
        photoShown[s] = true;
        if (static_cast<std::size_t>(s) < waitingLabels.size())
            waitingLabels[s]->setString(cutName(user.userName, kNameCharacters, ".."));
        // The seat is already marked as taken and shown, so without a photo only the picture
        // updates are skipped.
        if (!photo) continue;
        if (static_cast<std::size_t>(s) < waitingAvatars.size())
            showPhoto(*waitingAvatars[s], photo);
        showPhoto(*avatars[s], photo);
        showPhoto(*resultAvatars[s], photo);
        showPhoto(*profileAvatars[s], photo);
    }
    unschedule("callStopWaitingAndStartGame");
    scheduleOnce(
        "callStopWaitingAndStartGame", [this](float dt) { callStopWaitingAndStartGame(dt); },
        kStopWaitingAfter);

    // Photos asked again (each arrival asks for every seat's) come after the pot has begun.
    if (static_cast<int>(photoUsers.size()) == playerCount && waitingLayer->isVisible() &&
        !matchStarting) {
        // This also cancels the timeout scheduled just above, which is needed only while the room
        // is still incomplete.
        cancelWaitingTimers();
        if (sceneMode == 0) {
            chipsAnimation(0);
        } else {
            // An opacity still above kDimmed means the start has not been announced, either here
            // or by a press on the button. Dimming it now keeps a later picture from sending the
            // stage twice.
            if (waitingPlayButton->getOpacity() > kDimmed) {
                waitingPlayButton->setEnabled(false);
                waitingPlayButton->setOpacity(kDimmed);
                if (localSeat == 0 && !matchStarting) sendRoomStage("21");
            }
        }
        const std::string own = controller->getStringForKey("userID", "");
        // Computer players are skipped because their name, level and coins were filled in by
        // showComputerSeat.
        for (const SEngineIO::userInfo& user : io().seatList())
            if (!user.userID.empty() && user.userID != own && user.computerPicture.empty())
                io().getUserInfo(user.userID);
    }
}

// --- Waiting runs out ------------------------------------------------------------------------

void GamePlay::showComputerSeat(const SEngineIO::userInfo& user) {
    const int k = user.seatNo - 1;
    if (k < 0 || k >= 4) return;
    // The server drew its name, picture and level; the picture is one of the game's own,
    // named without any folder.
    writeSeatName(k, cutName(user.userName, kNameCharacters, ".."));
    const std::string& picture = user.computerPicture;
    // Accepts only letters and digits followed by ".png": "face7.png" passes, while
    // "art/face7.png" fails on the slash. The length test comes first, as taking 4 from a shorter
    // size would wrap around. A refused or absent picture leaves the current one in place.
    const bool plainName = picture.size() > 4 &&
                           picture.compare(picture.size() - 4, 4, ".png") == 0 &&
                           std::all_of(picture.begin(), picture.end() - 4,
                                       [](unsigned char c) { return std::isalnum(c) != 0; });
    if (plainName && engine::Director::instance().files().exists(picture)) {
        if (static_cast<std::size_t>(k) < waitingAvatars.size())
            waitingAvatars[k]->loadTextures(picture, picture);
        avatars[k]->loadTextures(picture, picture);
        match::setPicture(*resultAvatars[k], picture);
        match::setPicture(*profileAvatars[k], picture);
    }
    match::setPicture(*flags[k], "in.png");
    match::setPicture(*profileFlags[k], "in.png");
    const int level = user.computerLevel;
    profileLevels[k]->setString(formatted("Level: %d", level));
    levelLabels[k]->setString(formatted("Level-%d", level));
    // The coins shown are invented to be near the player's own. With 10000 coins the draw is
    // bounded by 80 and 300, giving about 8000 to 30000; at 4999 or fewer the bounds give about
    // 1000 to 10000.
    const int coins = controller->coins > 4999
                          ? controller->getRandom((controller->coins - 2000) / 100,
                                                  (controller->coins + 20000) / 100) *
                                100
                          : controller->getRandom(10, 100) * 100;
    profileCoins[k]->setString(getChipsFormat(false, coins));
}

void GamePlay::callStopWaitingAndStartGame(float) {
    // The timeout matters only in mode 0 outside private rooms, and only if the match has not
    // started in the meantime.
    if (controller->isPrivateRoom || sceneMode != 0 || io().currentRoom().roomState == 1) return;
    // Seat 0 alone sends the stage, but every device whose timer runs out goes on to start with
    // the users present.
    if (localSeat == 0) sendRoomStage("11");
    startGameWithJoinUser();
}

// --- Starting --------------------------------------------------------------------------------

void GamePlay::callStartGame(float) {
    // Reached by the timer that onlinePotAnimation sets for seat 0 in mode 0, so the stage and the
    // start request come from one device.
    if (driver->followsRoom() && sceneMode == 0) sendRoomStage("10");
    for (const SEngineIO::userInfo& user : io().seatList())
        if (!user.userID.empty() && user.computerPicture.empty()) io().getUserInfo(user.userID);
    io().startGame(1, false);
}

// Starts with whoever is seated, either because waiting ran out or because the server started a
// game in a mode other than 0. Empty seats are taken off the board.
void GamePlay::startGameWithJoinUser() {
    cancelWaitingTimers();
    const SEngineIO::Seats& seats = io().seatList();
    const std::string own = controller->getStringForKey("userID", "");
    for (std::size_t k = 0; k < seats.size() && k < 4; ++k) {
        const bool seated = !seats[k].userID.empty();
        showSeatOnBoard(static_cast<int>(k), seated);
        controller->noOfColorSelected[k] = seated;
        if (seated && seats[k].userID != own && seats[k].computerPicture.empty())
            io().getUserInfo(seats[k].userID);
    }
    // The expected number shrinks to those present: with two users at a table for four it becomes
    // 2. Otherwise onlinePotAnimation would find fewer users than playerCount and go back to
    // waiting.
    playerCount = roomPlayers = seatedUserCount();
    controller->playerCount = playerCount;
    // Copied after the loop, which has just set the flag for each listed seat.
    match.inPlay = controller->noOfColorSelected;
    chipsAnimation(0);
}

// In mode 0 the pot came before the start request, so only the fee remains to be taken. In other
// modes the server's start comes first, and the pot and the delayed fee follow from it.
void GamePlay::onGameStart(int err) {
    if (err != 0) return;
    if (sceneMode == 0) {
        // The players of the match, for the rematch replies and the leavers to count against.
        roomPlayers = seatedUserCount();
        cutMatchFees(0);
    } else {
        startGameWithJoinUser();
    }
}

void GamePlay::onUpdateUserInfoEvent(int err) {
    if (err != 0) return;
    waitingLayer->setVisible(false);
    homeButton->setEnabled(true);
}

// Returns false, with no pot shown, if somebody left a mode 0 table before the animation began.
// Otherwise it shows the pot and schedules the next step for the mode.
bool GamePlay::onlinePotAnimation() {
    if (driver->followsRoom() && sceneMode == 0 && seatedUserCount() < playerCount) {
        backToWaiting();
        return false;
    }
    // Keeps pictures that arrive from now on from starting a second pot through
    // seatPictureArrived.
    matchStarting = true;
    waitingHomeButton->setEnabled(false);
    waitingHomeButton->setOpacity(kDimmed);
    unschedule("callStopWaitingAndStartGame");
    unschedule("chipsAnimation");

    const engine::Vec2 centre = match::windowCentre();
    int potPlayers = 0;
    for (int seat = 0; seat < 4; ++seat) {
        const bool inRoom = seat < static_cast<int>(io().seatList().size()) &&
                            !io().seatList()[seat].userID.empty();
        if (!inRoom) continue;
        ++potPlayers;
        showSeatOnBoard(seat, true);
        const engine::Vec2 from = avatars[seat]->getPosition();
        // The ten coins leave 0.025 seconds apart: the first starts after 0.5 seconds, the last
        // after 0.725, landing at about 1.3. Each stays hidden until its turn and removes itself
        // at the centre.
        for (int i = 0; i < 10; ++i) {
            auto coin = match::makeSprite("single_coin.png");
            coin->setScale(0.5f);
            coin->setPosition(from);
            coin->setVisible(false);
            engine::Sprite* flying = addChild(std::move(coin), 60);
            flying->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.5f + 0.025f * static_cast<float>(i)),
                engine::Show::create(),
                engine::EaseBackIn::create(engine::MoveTo::create(0.6f, centre)),
                engine::RemoveSelf::create()));
        }
    }
    for (int seat = 0; seat < 4; ++seat)
        controller->seatType[seat] =
            seat == localSeat ? SeatType::PlaySelf : SeatType::PlayOpponent;
    auto bigCoin = match::makeSprite("single_coin.png");
    bigCoin->setScale(0.9f);
    bigCoin->setPosition(centre.x - 70, centre.y);
    bigCoin->setOpacity(0);
    const engine::Size coinSize = bigCoin->getContentSize();
    // The pot counts occupied seats only: three users at a fee of 500 show 1500. The label is a
    // child of the big coin, so it moves and disappears with it.
    auto pot = engine::Label::createWithTTF(std::to_string(potPlayers * controller->matchFee),
                                            scenewidgets::kFont, 50);
    pot->enableOutline({0, 0, 0, 255}, 2);
    pot->setAnchorPoint({0, 0.5f});
    pot->setPosition(coinSize.width + 10, coinSize.height / 2);
    pot->setName("potAmount");
    bigCoin->addChild(std::move(pot));
    engine::Sprite* shown = addChild(std::move(bigCoin), 61);
    // The steps add up to 6.2 seconds, after which the coin and its label are removed.
    shown->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeIn::create(0.2f),
                                 engine::MoveBy::create(0.5f, {0, 130}),
                                 engine::DelayTime::create(5), engine::RemoveSelf::create()));

    // In mode 0 only seat 0 goes on to request the start, and the fee follows from the server's
    // answer. In modes 4 and 5 each device takes its own fee by timer.
    if (sceneMode == 0 && localSeat == 0)
        scheduleOnce(
            "callStartGame", [this](float dt) { callStartGame(dt); }, kStartAfterPot);
    else if (sceneMode == 4 || sceneMode == 5)
        scheduleOnce(
            "cutMatchFees", [this](float dt) { cutMatchFees(dt); }, kFeeAfterPot);
    return true;
}

// Undoes the preparation when a user drops out before the pot: leaving is allowed again and the
// shuffling animation resumes.
void GamePlay::backToWaiting() {
    const SEngineIO::Seats& seats = io().seatList();
    std::vector<std::string> kept;
    std::vector<int> keptSeats;
    for (const SEngineIO::userInfo& user : seats) {
        if (user.userID.empty()) continue;
        if (std::find(photoUsers.begin(), photoUsers.end(), user.userID) == photoUsers.end())
            continue;
        kept.push_back(user.userID);
        keptSeats.push_back(user.seatNo);
    }
    // Only users still seated stay counted. If those who left remained, the list could reach
    // playerCount while a seat is empty.
    photoUsers = kept;
    for (std::size_t i = 0; i < keptSeats.size() && i < 4; ++i) {
        if (keptSeats[i] == static_cast<int>(i) + 1) continue;
        if (i < waitingLabels.size()) waitingLabels[i]->setString(emptySlotName());
        photoShown[i] = false;
    }
    waitingHomeButton->setEnabled(true);
    waitingHomeButton->setOpacity(255);
    schedule(
        "playerWaitingAnimation", [this](float dt) { playerWaitingAnimation(dt); }, kShuffleEvery);
}

// --- Private rooms ---------------------------------------------------------------------------

void GamePlay::waitinScreenPlyBtnCallBack(engine::Button* button) {
    if (waitingLayer == nullptr || !waitingLayer->isVisible() || button == nullptr) return;
    // The button's tag selects the action: 0 shares the room code, 1 announces the start.
    if (button->getTag() == 0) {
        controller->playSFX(scenewidgets::kPressSound);
        controller->getExtras()->showShareContent("", controller->getStringForKey("codeShare", ""),
                                                  0);
    } else if (button->getTag() == 1) {
        button->setEnabled(false);
        // Dimming to exactly kDimmed also tells seatPictureArrived that the start has been
        // announced, so it does not send the stage again.
        button->setOpacity(kDimmed);
        controller->playSFX(scenewidgets::kPressSound);
        if (localSeat == 0) sendRoomStage("21");
    }
}

void GamePlay::onChangeRoomPropertyDone(int err, const SEngineIO::PropertyMap& changed) {
    if (err != 0 || (sceneMode != 4 && sceneMode != 5)) return;
    const auto stage = changed.find("m");
    if (stage == changed.end() || stage->second != "21") return;
    // Every device receives the stage change, but only seat 0 turns it into a start request. All
    // of them block leaving from the waiting screen.
    if (localSeat == 0) io().startGame(1, false);
    waitingHomeButton->setEnabled(false);
    waitingHomeButton->setOpacity(kDimmed);
}

// --- Leaving users ---------------------------------------------------------------------------

void GamePlay::onUserLeftRoomDone(int err, int seatNo, const SEngineIO::userInfo& user) {
    // Handles three situations: a user leaving the waiting screen, an opponent leaving the board
    // or result, and the player's own departure, which ends the scene.
    if (err != 0 || seatNo < 1 || seatNo > 4) return;
    const int s = seatNo - 1;
    const SEngineIO::Seats& seats = io().seatList();
    // The locked seats are the players who remain. When exactly one is left, lastLocked is that
    // player's board index: seatNo 3 gives 2.
    int locked = 0;
    int lastLocked = -1;
    for (const SEngineIO::userInfo& seat : seats) {
        if (!seat.lock) continue;
        ++locked;
        lastLocked = seat.seatNo - 1;
    }
    const bool online = driver->followsRoom();
    const std::string own = controller->getStringForKey("userID", "");

    if (waitingLayer != nullptr && online) controller->noOfColorSelected[s] = false;
    if (waitingLayer != nullptr && waitingLayer->isVisible() && online) {
        if (static_cast<std::size_t>(s) < waitingLabels.size())
            waitingLabels[s]->setString(emptySlotName());
        photoShown[s] = false;
        // Forgetting the user's picture lowers the ready count, so the room waits for a
        // replacement before it starts.
        photoUsers.erase(std::remove(photoUsers.begin(), photoUsers.end(), user.userID),
                         photoUsers.end());
        const bool privateRoom = (sceneMode == 4 || sceneMode == 5) && controller->isPrivateRoom;
        // With one player left there is nobody to play against, so leaving is allowed again and a
        // private room hides its play button until another user joins.
        if (locked == 1) {
            waitingHomeButton->setEnabled(true);
            waitingHomeButton->setOpacity(255);
            if (privateRoom) {
                waitingText2->setVisible(true);
                waitingPlayButton->setVisible(false);
                waitingPlayButton->setEnabled(false);
                waitingPlayButton->setOpacity(kDimmed);
            }
        } else if (locked > 1 && locked < playerCount && sceneMode == 0) {
            waitingHomeButton->setEnabled(true);
            waitingHomeButton->setOpacity(255);
            // The remaining players get a full waiting period again, giving the free seat time to
            // be filled.
            unschedule("callStopWaitingAndStartGame");
            scheduleOnce(
                "callStopWaitingAndStartGame",
                [this](float dt) { callStopWaitingAndStartGame(dt); }, kStopWaitingAfter);
        }
        // In mode 4 the room ends with the user in seat 1: every other device stores the flag and
        // leaves too.
        if (sceneMode == 4 && seatNo == 1 && localSeat != 0) {
            controller->setBoolForKey("isRoomDeleted", true);
            io().leaveRoom();
        }
    }
    // Lowered before the tests below, which compare it with 1 and with the number of rematch
    // replies.
    roomPlayers -= 1;

    if (user.userID != own) {
        // One player remains on the board or result screen. If no result exists yet, that player
        // wins by default; if it is already showing, only the rematch is withdrawn.
        if (locked == 1 && !waitingLayer->isVisible() && lastLocked >= 0) {
            for (engine::ProgressRing* ring : timerRings) ring->stopAllActions();
            if (gameOver && gameState != MatchState::Result) {
                // Won on the board, the result on its way: it names that winner, and nobody
                // is left to ask for a rematch.
                replyButton->setEnabled(false);
                replyButton->setOpacity(kDimmed);
            } else if (gameState != MatchState::Result) {
                unschedule(schedulekeys::kStartDiceTouch);
                diceState = DiceState::Idle;
                avatars[s]->setOpacity(kDimmed);
                whitePanels[s]->setVisible(true);
                flags[s]->setVisible(false);
                levelLabels[s]->setVisible(false);
                timerRings[s]->setVisible(false);
                players[s]->dice->setVisible(false);
                players[s]->stopAllPlayerActions();
                // Winner, gameOver and title are all filled in before setGameState switches to the
                // result, so they are in place when it runs.
                winnerIndex = winnerSeat = lastLocked;
                gameOver = true;
                unschedule(schedulekeys::kTimeOut);
                resultTitle->setString(formattedName(
                    kWinTitleFormat,
                    cutName(nameLabels[lastLocked]->getString(), kNameCharacters, "...")));
                setGameState(MatchState::Result);
                replyButton->setEnabled(false);
                replyButton->setOpacity(kDimmed);
                for (int seat = 0; seat < 4; ++seat)
                    resultAvatars[seat]->setVisible(seat == lastLocked);
            } else if (roomPlayers == 1) {
                resultTitle->setString("Nobody can Reply Match..!");
                replyButton->setEnabled(false);
                replyButton->setOpacity(kDimmed);
            }
        } else if (locked > 1) {
            controller->noOfColorSelected[s] = false;
            // The match goes on without this seat: it is taken out of play, its actions are
            // stopped and its four tokens are sent home before being hidden.
            match.inPlay[s] = false;
            players[s]->hideDotHint();
            avatars[s]->setOpacity(kDimmed);
            if (nameLabels[s]->isVisible()) whitePanels[s]->setVisible(true);
            flags[s]->setVisible(false);
            levelLabels[s]->setVisible(false);
            players[s]->stopAllPlayerActions();
            for (int dot = 0; dot < 4; ++dot) players[s]->playerDotGoToHome(dot, 0);
            players[s]->playerSetVisible(false);
            // The user who left may have been the only one yet to answer. With three players and
            // two replies, the count drops to 2 and the rematch can go ahead now, as no further
            // reply will come to trigger it.
            if (gameState == MatchState::Result && roomPlayers == replyCount) reSetAllPlayer(0);
        }
    } else {
        // Listeners go first so that later server events do not reach this scene while it is being
        // replaced. The return skips the label update below.
        removeAllListener();
        if (online) controller->createScene(2, 0);
        return;
    }
    nameLabels[s]->setOpacity(0);
}

// --- Rematch replies and the others' records -------------------------------------------------

void GamePlay::onOperRecive(int err, const SEngineIO::userInfo& sender, const std::string& msg) {
    if (err != 0) return;
    const SEngineIO::Seats& seats = io().seatList();
    for (std::size_t k = 0; k < seats.size() && k < 4; ++k) {
        if (seats[k].userID != sender.userID) continue;
        // Refusals count as well as acceptances: the reset waits until everybody has answered, not
        // until everybody agrees, and the flags record who stays in.
        replyCount += 1;
        if (msg == "true") controller->noOfColorSelected[k] = true;
        if (msg == "false") controller->noOfColorSelected[k] = false;
        if (gameState == MatchState::Result) noteRematchReply(static_cast<int>(k), msg == "true");
    }
    if (replyCount == roomPlayers) {
        matchStarting = false;
        reSetAllPlayer(0);
    }
}

// Fills in one user's name, coins, level and flag. The answers to every getUserInfo request in
// this file are matched by id, not by the order in which they were asked.
void GamePlay::onGetUserInfo(int err, const rapidjson::Value& document) {
    if (err != 0) return;
    const auto* data = online::findMember(document, "data");
    if (data == nullptr || !data->IsObject()) return;
    const std::string id = online::stringMember(*data, "_id");
    // The player's own figures are adopted from one record only; clearing the flag keeps later
    // answers from overwriting them.
    if (accountFromRecord && id == io().getUserID()) {
        online::adoptAccountFigures(*controller, *data);
        accountFromRecord = false;
    }
    const std::string name = cutName(online::stringMember(*data, "uname"), kNameCharacters, "..");
    std::string flag;
    if (online::hasMember(*data, "country_code")) {
        std::string code = online::stringMember(*data, "country_code");
        // The country code becomes a lower-case file name, so "US" gives "us.png". Going through
        // unsigned char matters because tolower is undefined for negative values. If no such
        // picture exists, the current flag stays.
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (!code.empty() && engine::Director::instance().files().exists(code + ".png"))
            flag = code + ".png";
    }
    for (const SEngineIO::userInfo& user : io().seatList()) {
        // An answer for somebody who has since left matches no seat and changes nothing.
        if (user.userID.empty() || user.userID != id) continue;
        const int s = user.seatNo - 1;
        if (s < 0 || s >= 4) continue;
        writeSeatName(s, name);
        // Coins and level are optional in the record; a missing one leaves its label as it was.
        if (auto coins = online::intMember(*data, "coins"))
            profileCoins[s]->setString(getChipsFormat(false, *coins));
        if (!flag.empty()) {
            match::setPicture(*flags[s], flag);
            match::setPicture(*profileFlags[s], flag);
        }
        if (auto level = online::intMember(*data, "level")) {
            profileLevels[s]->setString(formatted("Level: %d", *level));
            levelLabels[s]->setString(formatted("Level-%d", *level));
        }
    }
}

void GamePlay::showLevelsAfterResult() {
    // The own level as the result left it; the others' as the server's records have them now.
    if (localSeat >= 0 && localSeat < 4) {
        levelLabels[localSeat]->setString(formatted("Level-%d", controller->level));
        profileLevels[localSeat]->setString(formatted("Level: %d", controller->level));
    }
    // The requests only ask; the other players' labels change later, when onGetUserInfo receives
    // each record.
    const std::string& own = io().getUserID();
    for (const SEngineIO::userInfo& user : io().seatList())
        if (!user.userID.empty() && user.userID != own) io().getUserInfo(user.userID);
}

void GamePlay::onOnlineFriendNotification(int err, const std::string& name, int onOff) {
    if (err != 0) return;
    const std::string shown = cutName(name, 10, "...");
    char text[96];
    std::snprintf(text, sizeof text, onOff != 0 ? "%s is online" : "%s is offline", shown.c_str());
    const engine::Size size = engine::Director::instance().visibleSize();
    auto popup = scenewidgets::makeOutlinedLabel(text, 30);
    popup->setName("friendNotice");
    popup->setPosition(0, size.height - 100);
    engine::Label* shownPopup = addChild(std::move(popup), 1000);
    // The notice slides from the left edge to the middle in 1 second, rests for 1.5, then moves
    // out past the right edge in another second and removes itself.
    shownPopup->runAction(
        engine::Sequence::create(engine::MoveTo::create(1, {size.width / 2, size.height - 100}),
                                 engine::DelayTime::create(1.5f),
                                 engine::MoveTo::create(1, {size.width * 2, size.height - 100}),
                                 engine::RemoveSelf::create()));
    controller->playSFX("sfx_notification.mp3");
}
