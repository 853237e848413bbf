#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/PhotoRetry.h"
#include "app/SceneLayer.h"
#include "app/SeatType.h"
#include "engine/core/Geometry.h"
#include "engine/ui/TextFieldDelegate.h"
#include "online/SEngineIO.h"
#include "rules/MatchState.h"
#include "rules/Moves.h"
#include "rules/RandomBetween.h"

namespace engine {
class Button;
class Label;
class LayerColor;
class Menu;
class Node;
class ProgressRing;
class Scene;
class ScrollView;
class Sprite;
class TextField;
class Texture;
}  // namespace engine
class GameController;
class MatchDriver;
class Player;
class ReplayFeed;

// The match scene: the board, the four seats, the dice and turns, the moves, the computer
// player, the turn timer, the match states with their screens. One instance lives at a time,
// reachable through gamePlayObject for callbacks from outside the scene.
//
// Its methods are spread over files by concern: GamePlay.cpp (building and input),
// GamePlayBoard.cpp, GamePlayDice.cpp, GamePlayMoves.cpp, GamePlayComputer.cpp,
// GamePlayTimer.cpp, GamePlayStates.cpp, GamePlayScreens.cpp, GamePlayOnline.cpp and
// GamePlayChat.cpp. Every rule decision is made by the rules library on `match`; who rolls,
// who picks, what a time-out does and where a move goes are decided by the match's driver
// (MatchDriver.h), local or online.
class GamePlay : public SceneLayer, public engine::TextFieldDelegate {
  public:
    // mode 0: a match on one device or a public online room; 4 and 5: a private online room
    // (4 when its code is shown to its creator). Other values count as 0.
    static std::unique_ptr<engine::Scene> scene(int mode);
    static GamePlay* gamePlayObject;

    explicit GamePlay(int mode);
    ~GamePlay() override;

    // What the match shows; the numbers are what getGameState() reports to scripts and the
    // automation, so they stay as they are.
    enum class MatchState : int {
        None = -1,  // until the constructor sets the first state
        Playing = 0,
        Result = 4,
        QuitQuestion = 5,
        RematchPending = 6,
        Chat = 7,
        Profile = 8,
        Leaving = 9,
    };
    // The die of the seat whose turn it is: Ready is the only state in which a tap rolls it.
    enum class DiceState : int { Idle = 0, Pressed = 1, Ready = 2, Rolling = 3 };
    // The overlays the constructor builds, by their layer numbers.
    enum class MatchLayer : int {
        Waiting = 2,
        QuitQuestion = 8,
        Result = 9,
        Chat = 13,
        Profile = 14,
        Loading = 16,
    };
    // The tag of the computer's pending pick, so that the end of a match can cancel it.
    static constexpr int kComputerPickTag = 13;
    static constexpr const char* kTimeOutToast = "You ran out of time";
    static constexpr const char* kWinTitleFormat = "%s Win The Match..!";
    static constexpr const char* kQuitQuestionText = "Do you want to\n  quit game?";
    static constexpr const char* kDiceRollSound = "sfx_dice_roll.mp3";
    static constexpr const char* kCaptureSound = "sfx_capture.mp3";
    static constexpr const char* kDotHomeSound = "sfx_dot_home.mp3";
    static constexpr const char* kWinSound = "sfx_win.mp3";

    int getGameState() const override { return static_cast<int>(gameState); }
    void setGameState(int state) override { setGameState(static_cast<MatchState>(state)); }
    void setGameState(MatchState state);

    // --- Match state -----------------------------------------------------------------------
    // Positions, turn, lastRoller, sixCount and triesLeft: the rules' own record of the match.
    rules::MatchState match;
    int diceValue = -1;
    DiceState diceState = DiceState::Ready;
    std::array<bool, 4> movable{};
    bool awaitingChoice = false;
    int localSeat = 0;
    MatchState gameState = MatchState::None;
    int winnerSeat = -1;
    int winnerIndex = -1;
    bool gameOver = false;
    // The server called the running match off: nobody won, every fee came back.
    bool matchCalledOff = false;
    std::int64_t calledOffFee = 0;
    int profileSeat = 0;
    int playerCount = 4;
    int sceneMode = 0;
    std::array<bool, 4> photoShown{};  // online: the seat's photo is up
    std::array<std::unique_ptr<Player>, 4> players;

    // --- Board (GamePlayBoard.cpp) -----------------------------------------------------------
    void declarePossition();
    void createPlayerDot(float);
    void setDotTilePos(const std::vector<engine::Sprite*>& sprites, float x, float y);
    void setHomePlayerTilePos(int seat);
    void setPlayerTilesPos();

    // --- Dice and turns (GamePlayDice.cpp) ---------------------------------------------------
    void setDiceColor(float);
    void startDiceTouch(float);
    void displayDice(float);
    void startDiceAnimation(int seat);
    void setDiceValue(int seat, int value);
    void setDiceRandValue();
    void updateDice(float);
    void diceStopCall(int seat);
    bool onTouchDown(engine::Vec2 point);
    void onTouchUp(engine::Vec2 point);

    // --- Moves (GamePlayMoves.cpp) -----------------------------------------------------------
    // Carries out a move the rules allow: positions at once, the walk on the clock. Which dots
    // may move and whether the turn passes are the rules library's (movableDots, evaluateRoll,
    // playChosenMove), asked directly.
    void playerDotWalkSteps(int dot, int seat, int value);
    void touchPlayer(int dot);
    void playWalkSfx(int seat);
    void playerWalkParticle(int seat, float delay, engine::Vec2 point);
    void setDotAtDestination(int seat, int dot);

    // --- Computer player (GamePlayComputer.cpp) ----------------------------------------------
    void aiPlayerPlay(float);

    // --- Turn timer (GamePlayTimer.cpp) ------------------------------------------------------
    void showTimeRound();
    void changeTimerColor(float);
    void checkForIdle();
    void timeOutCallBack(float);
    // The next seat's die, lit and touchable once a time-out's pause is over.
    void handDiceOnAfterTimeOut();

    // --- States and rewards (GamePlayStates.cpp) ---------------------------------------------
    void initGame();
    void callSetGameWinState(float);
    void startGameAgain(float);
    void reSetAllPlayer(float);
    void cutMatchFees(float);
    void chipsAnimation(float);
    int checkUserLevel();
    void showLevelsAfterResult();
    void showLoadingHomeBtn(float);
    // A match on this device holds still while the quit question, a profile card or the chat
    // panel covers it: rings, dice, walks, the computer and every timer (GamePlayPause.cpp).
    bool isMatchPaused() const { return matchPaused; }

    void mainHomeBtn(engine::Button*);
    void confirmBtnCallBack(engine::Button*);
    void cancleBtnCallBack(engine::Button*);
    void replyBtnCallBack(engine::Button*);
    void shareBtnCallBack(engine::Button*);
    void homeBtnCallBack(engine::Button*);
    void pauseLayerHomeBtn(engine::Button*);
    void loadingHomeBtnCallBack(engine::Button*);
    // The scene's close action; the in-match home button comes here too.
    void closeCallback();
    void onBackKey();

    // --- Screens (GamePlayScreens.cpp) -------------------------------------------------------
    void createLayerOf(MatchLayer layer);
    void playerWaitingAnimation(float);
    void playerProfileCallBack(engine::Button* avatar);
    void profileCloseCallBack(engine::Button*);
    void msgCallBack(engine::Button*);
    void chatCloseCallBack(engine::Button*);

    // --- Online (GamePlayOnline.cpp, GamePlayOnlineStart.cpp, GamePlayOnlineMoves.cpp) -----
    void createAllListener();
    void removeAllListener();
    void waitinScreenPlyBtnCallBack(engine::Button* button);
    void callStopWaitingAndStartGame(float);
    void callStartGame(float);
    void startGameWithJoinUser();
    void onSubscribeRoomDone(int err, const SEngineIO::roomInfo& room);
    void onUserJoinRoomDone(int err, int seatNo, const SEngineIO::userInfo& user);
    void onUserLeftRoomDone(int err, int seatNo, const SEngineIO::userInfo& user);
    void onPhotoDownload(int err, const std::string& userID,
                         std::shared_ptr<engine::Texture> photo);
    void onChangeRoomPropertyDone(int err, const SEngineIO::PropertyMap& changed);
    void onGameStart(int err);
    void onUpdateUserInfoEvent(int err);
    void onSendMove(int err, double rt, const SEngineIO::userInfo& mover,
                    const SEngineIO::userInfo& next, const std::string& ms);
    void onOperRecive(int err, const SEngineIO::userInfo& sender, const std::string& msg);
    void onGetUserInfo(int err, const rapidjson::Value& document);
    void onOnlineFriendNotification(int err, const std::string& name, int onOff);
    void onMsgRecive(int result, const SEngineIO::userInfo& sender, const std::string& text);
    void onPrivateMsgRecive(int result, const SEngineIO::userInfo& sender, const std::string& text);
    void onSendPrivateMsgDone(int result);
    // The online pot: the room's users (or the filled-in computer seats) and their coins fly
    // to the middle; false when somebody left meanwhile and the match went back to waiting.
    bool onlinePotAnimation();

    // --- Coming back after a lost connection (GamePlayRejoin.cpp) ----------------------------
    static constexpr const char* kReconnectingText = "Reconnecting...";
    static constexpr const char* kAwayText = "Away";
    // The connection closed: a running online match waits under the reconnecting notice while
    // the client signs up again; anything else goes to the start menu as before.
    void onConnectionLost();
    void onRejoinMatch(int err, const rapidjson::Value& document);
    void onSeatAway(int err, int seatNo, const std::string& userId, bool away);
    // Opened by the menus for a match the server still holds a seat in: the board from its push.
    void resumeHeldRejoin();
    bool reconnecting = false;
    engine::Node* reconnectLayer = nullptr;
    std::array<engine::Label*, 4> awayLabels{};

    std::vector<std::string> photoUsers;  // ids whose photo is up, in arrival order
    int roomPlayers = 0;
    int replyCount = 0;
    bool matchStarting = false;
    // A match found again from the start menu: the account's figures come from the own record.
    bool accountFromRecord = false;

    // --- What the match tells the player (GamePlayNotices.cpp) ---------------------------------
    static constexpr const char* kWonHeadline = "YOU WON!";
    static constexpr const char* kLostHeadline = "YOU LOST";
    static constexpr int kLeaverNoteZ = 30;
    // The seat the result's headline speaks to, or -1 (pass and play among friends).
    int headlineSeat() const;
    // The result screen's own lines, cleared for a new result: the headline and the rematch.
    void showResultNotes();
    // A seat's rematch answer: "waiting for NAME" once the local player asked, else "NAME wants
    // a rematch".
    void noteRematchReply(int seat, bool wants);
    // "NAME left the match" where the seat empties.
    void noteLeaver(int seat, const std::string& name);
    // "3 tries left" under the die of a seat with every dot in the yard, until it rolls.
    void showTriesLeft();
    void hideTriesLeft();
    std::array<engine::Label*, 4> triesNotes{};
    // The window's close button in a paid online match asks the quit question first; its Yes
    // leaves the room as the home button's does, then the game ends.
    bool askBeforeClosing();
    bool closeAfterLeaving = false;
    // What an empty seat of the waiting room reads: a search worldwide, a friend to come.
    std::string emptySlotName() const;
    // While a paid online match runs, the settings say so, for a game killed and started again.
    void keepRunningMatchMark();
    void dropRunningMatchMark();
    engine::Label* resultNote(engine::Label*& slot, const char* name, float size,
                              float aboveCentre);
    engine::Label* resultHeadline = nullptr;
    engine::Label* rematchNote = nullptr;
    std::array<engine::Label*, 4> leaverNotes{};
    std::array<bool, 4> rematchAsked{};

    // --- Chat (GamePlayChat.cpp) -------------------------------------------------------------
    void chatListCallBack(engine::Button* entry);
    void displayChatMsg(int seat, const std::string& text);
    void updateChatScroll(const std::string& text);
    void editingDidBegin(engine::TextField* field) override;
    void editingReturn(engine::TextField* field) override;

    // --- Watching a kept match again (GamePlayReplay.cpp) -------------------------------------
    // Mode kReplayMode plays GameController::replayRecord on the board: no seat is this
    // device's, nothing is sent and no coins move.
    static constexpr int kReplayMode = 6;
    static constexpr const char* kReplayRefusedText = "This match cannot be watched: ";
    bool isReplay() const { return replay != nullptr; }
    void replayTick(float);
    void setReplaySpeed(int speed);
    void toggleReplayPause();
    // Back to the profile's list of matches.
    void leaveReplay();
    std::unique_ptr<ReplayFeed> replay;
    bool replayPaused = false;
    bool replayFinished = false;
    std::array<engine::Button*, 2> replaySpeedButtons{};
    engine::Button* replayPauseButton = nullptr;

    // --- What the screens show (read by tests and the online work) ---------------------------
    engine::Node* boardLayer = nullptr;
    std::array<engine::Label*, 4> nameLabels{};
    std::array<engine::Button*, 4> avatars{};
    std::array<engine::Sprite*, 4> whitePanels{};
    std::array<engine::Sprite*, 4> flags{};
    std::array<engine::Label*, 4> levelLabels{};
    std::array<engine::Sprite*, 4> chatBubbles{};
    std::array<engine::Label*, 4> chatBubbleLabels{};
    std::array<engine::ProgressRing*, 4> timerRings{};
    engine::Button* homeButton = nullptr;
    engine::Button* messageButton = nullptr;

    engine::Node* waitingLayer = nullptr;
    std::vector<engine::Button*> waitingAvatars;
    std::vector<engine::Label*> waitingLabels;
    std::vector<int> waitingSlotSeats;
    engine::Button* waitingHomeButton = nullptr;
    engine::Button* waitingPlayButton = nullptr;
    engine::Button* waitingShareButton = nullptr;
    engine::Sprite* waitingText = nullptr;
    engine::Sprite* waitingText2 = nullptr;

    engine::Node* quitLayer = nullptr;

    engine::Node* resultLayer = nullptr;
    std::array<engine::Sprite*, 4> resultAvatars{};
    engine::Label* resultTotalCoin = nullptr;
    engine::Label* resultWinCoin = nullptr;
    engine::Label* resultTitle = nullptr;
    engine::Label* resultDice = nullptr;  // whether the match's dice checked out
    engine::Button* replyButton = nullptr;

    engine::Node* chatLayer = nullptr;
    engine::ScrollView* chatList = nullptr;
    engine::TextField* publicChatField = nullptr;
    engine::TextField* addPublicChatField = nullptr;
    engine::Sprite* addPublicChatCover = nullptr;
    std::vector<std::string> quickMessages;

    engine::Node* profileLayer = nullptr;
    std::array<engine::Node*, 4> profileCards{};
    std::array<engine::Sprite*, 4> profileAvatars{};
    std::array<engine::Label*, 4> profileNames{};
    std::array<engine::Sprite*, 4> profileFlags{};
    std::array<engine::Label*, 4> profileLevels{};
    std::array<engine::Sprite*, 4> profileCoinIcons{};
    std::array<engine::Label*, 4> profileCoins{};
    engine::TextField* privateChatField = nullptr;
    engine::Sprite* privateChatSend = nullptr;
    engine::Sprite* privateChatBack = nullptr;
    engine::Button* profileShareButton = nullptr;
    std::string lastPrivateMessage;

    engine::Node* loadingLayer = nullptr;
    std::array<engine::Sprite*, 3> loadingDots{};
    engine::Button* loadingHomeButton = nullptr;

  private:
    static constexpr float kOnBoardScale = 0.8f;

    bool isSeatType(int seat, SeatType type) const;
    rules::RandomBetween randomSource() const;
    void startFirstTurn();
    // Starts the rolling animation and evaluates the roll 0.56 s later.
    void rollFor(int seat);
    void pickDotAt(engine::Vec2 point);
    void scheduleComputerPick(int seat, const rules::MovableDots& dots);
    // Shows a move the rules have made: the walk, the captured dot's way back, the next turn.
    void carryOutMove(const rules::MoveOutcome& outcome, int value, bool turnIsComputer);
    void animateWalk(const rules::MoveOutcome& outcome, int value, bool turnIsComputer);
    void onMatchWon(int seat, int value);
    void payOut();
    bool pausesUnder(MatchState state) const;
    void pauseMatch();
    void resumeMatch();
    // The online side (GamePlayOnline.cpp): this user's seat in the room, the waiting room and
    // the first requests, and the sends.
    void startOnlineMatch();
    void onlineMatchWon(int seat);
    void restartOnlineGame();
    void requestOnlineRematch();
    void sendUserUpdate(const std::vector<std::pair<std::string, int>>& values);
    void leaveRoom();
    void sendPublicMessage(const std::string& text);
    void sendPrivateMessage(int seat, const std::string& text);
    void goToStartMenu();
    engine::Node* addOverlay(int z, std::uint8_t veilAlpha);
    void buildHud();
    void buildWaitingScreen();
    void buildQuitQuestion();
    void buildResultScreen();
    void buildChatPanel();
    void buildProfileCards();
    void buildLoadingScreen();
    void buildChatList(bool showBottom);
    std::string seatDisplayName(int seat) const;
    // The online side's helpers (GamePlayOnline*.cpp).
    void showSeatOnBoard(int seat, bool shown);
    void writeSeatName(int seat, const std::string& name);
    // A seat's picture: a person's photo is downloaded; a computer player's comes with its
    // seat record and is shown at once.
    void requestSeatPicture(const SEngineIO::userInfo& user);
    void showComputerSeat(const SEngineIO::userInfo& user);
    // The seat of `userID` has its picture (`photo`, or none to keep what it shows).
    void seatPictureArrived(const std::string& userID, std::shared_ptr<engine::Texture> photo);
    void sendRoomStage(const char* stage);
    int seatedUserCount() const;
    void cancelWaitingTimers();
    void backToWaiting();
    void turnAnnouncement(double rt);
    bool mayRejoin() const;
    void scheduleReconnect();
    void reconnectAttempt();
    void giveUpReconnecting();
    void adoptServerBoard(const rapidjson::Value& data, const rapidjson::Value& seats);
    void placeDot(int seat, int dot);
    void showSeatAway(int seat, bool away);
    void showReconnectNotice(bool shown);
    int reconnectTries = 0;
    float reconnectSpent = 0;
    PhotoRetry photoRetry;

    // Fills the match setup from the record; false (and `why`) when it cannot be watched.
    bool prepareReplay(std::string& why);
    void startReplay();
    // Says why and goes back to the list at once.
    void refuseReplay(const std::string& why);
    void buildReplayControls();
    bool replayReadyForNext() const;
    void playReplayStep();
    void finishReplay();
    double replayWaited = 0;
    bool replayFromOnline = false;  // opened from the online lobby's list, which it returns to

    GameController* controller = nullptr;
    // Decides who rolls, who picks, what a time-out does and where moves go; the scene draws
    // and asks. Chosen as the scene opens: a match on this device or an online one.
    std::unique_ptr<MatchDriver> driver;
    bool matchPaused = false;
    // The turn's 30 s ran out while its roll was still rolling: a choice it then offers is late.
    bool turnRingEmptied = false;
    std::array<engine::Vec2, 52> trackPoints{};
    std::array<int, 52> trackZ{};
};
