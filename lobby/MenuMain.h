/*
 * Declares the layer behind both the local match setup and the online lobby, which share one
 * object and one set of panel flags. Button, key and touch handlers consult those flags before
 * they act, so a new panel has to be made known to backBtnCallBack() and onKeyReleased() as well
 * as to its own code. Events from the host platform find the lobby through menuMainObject. The
 * wait for the next free video is kept in two counters that are mirrored into the stored settings,
 * which lets a later lobby pick it up.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/PhotoRetry.h"
#include "app/SceneLayer.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/TextFieldDelegate.h"
#include "online/SEngineIO.h"

namespace engine {
// Forward declarations are enough for the widgets because the class holds them as plain pointers;
// TextFieldDelegate is included in full since a unique_ptr member deletes it.
class Button;
class CheckBox;
class Label;
class Layer;
class Node;
class Scene;
class Sprite;
class TextField;
class Texture;
}  // namespace engine

// Scene 2, the lobby. Offline ("Local" and "AI") it holds only the local match setup: player
// count, a colour and a name per player, Play. The online lobby is built in its own files.
class MenuMain : public SceneLayer {
  public:
    // What getGameState() reports, worked out from the panels' flags; scripts read the numbers.
    enum class LobbyState : int {
        // Also the answer while an online panel such as the profile or the room choice is open;
        // those have no state of their own.
        Editing = 0,
        // Reported only while isBusy is false, because lobbyState() tests that flag first.
        ColorPopup = 1,
        Busy = 2,  // loading, or leaving for another scene
    };
    static std::unique_ptr<engine::Scene> scene();
    // The lobby that was constructed last, or null. The destructor resets it only if it still
    // points to the object being destroyed, so check for null at each use.
    static MenuMain* menuMainObject;

    MenuMain();
    ~MenuMain() override;

    int getGameState() const override { return static_cast<int>(lobbyState()); }
    // Does nothing: the state is computed from the flags, so a script can read it but not force
    // it.
    void setGameState(int state) override;
    LobbyState lobbyState() const;

    void createAllListener();
    // Undoes only the online listeners. The key and touch listeners stay set on the layer.
    void removeAllListener();

    // The local setup.
    void createOfflinePopup(float);
    void colorSelectPopup(float);
    void playerOptionCallBack(engine::Button* sender);
    void colorBtnCallBack(engine::Button* sender);
    void colorSelectionCallBack(engine::Button* sender);
    // Shared by several buttons, which it tells apart by tag (1 for the code panel) or by name
    // ("colorBack" for the colour popup). A button with neither counts as a request to leave the
    // lobby.
    void backBtnCallBack(engine::Button* sender);
    void playNormalCallback(engine::Button* sender);
    void onKeyReleased(engine::KeyCode key);

    // The online lobby (MenuMainOnline.cpp, MenuMainOnlineListeners.cpp,
    // MenuMainRoomChoice.cpp, MenuMainPrivateRoom.cpp).
    void createOnlinePopup(float);
    void createLoadingLayer(float);
    void showLoadingLayer(float);
    void hideLoadingLayer(float);
    void showLoadingHomeBtn(float);
    void loadingHomeBtnCallBack(engine::Button* sender);
    void disconnectMe(float);
    void openCodeActionBtnCallBack(engine::Button* sender);
    void panelCloseCallBack(engine::Button* sender);
    void selectRoom();
    void askRoomAmt(engine::Button* sender);
    void selectRoomPlayCallBack(engine::Button* sender);
    void createCodeDetailLayer();
    void codeDetailsOption(engine::Button* sender);
    // The constructor calls this in the local branch too, after createOfflinePopup().
    void createDeleteRoomIns();
    void roomDeleteOkBtnCallBack(engine::Button* sender);

    // Bonuses (MenuMainBonuses.cpp).
    void createDailyBonus();
    // Builds the popup once and leaves it hidden; addVideoChips() shows it after a video.
    void createRewardVideoBonus();
    // Serves the collect buttons of both popups and uses isVideoBonusOpen to tell which one was
    // tapped.
    void getBonusCallBack(engine::Button* sender);
    // Adds its amount to the balance in GameController as well as animating. It runs once per
    // flying coin, so the shares passed in have to add up to the bonus.
    void coinAnimation(int amount);
    // Must run after the last coin has landed: for the video bonus it sends the balance those
    // coins have built up.
    void closeBonusLayer(float);
    void videoBtnCallBack(engine::Button* sender);
    // A tap on the dim video button says why it does not play: the wait, or no video yet.
    void explainVideoWait(engine::Vec2 at);
    // The own record after a match lost with the server: its fee came back, and the notice says
    // so.
    void tellRefundedFee(int err, const rapidjson::Value& document);
    // Runs when the host reports a loaded video. It starts the button's pulse only if the stored
    // wait is 0:00, and otherwise restarts the countdown, which does it later.
    void enableRewardedBtn();
    // Despite the name, adds no coins; it opens the popup, and collecting there brings them.
    void addVideoChips();
    // Requests the next video and starts a full wait of videoBonusTime minutes. Ignored offline.
    void loadVideoAds();
    // One tick of the countdown, run each second until the wait is over and a video is loaded.
    void updateVideoBtnTimer(float);

    // Profile and avatar (MenuMainProfile.cpp).
    void createProfileLayer();
    void createProfileEditLayer();
    void profileImg(engine::Button* sender);
    void editBtnCallBack(engine::Button* sender);
    void saveBtnCallBack(engine::Button* sender);
    void profileChoiceCallBack(engine::Button* sender);
    void openCameraCallBack(engine::Button* sender);
    void openGalleryCallBack(engine::Button* sender);
    // The sender may be null: the host's avatar event calls it that way.
    void showAvatar(engine::Node* sender);

    // The last matches kept on this device, each to be watched again (MenuMainMatchList.cpp).
    static constexpr const char* kNoMatchesText =
        "No matches kept yet.\nPlay an online match to see it here.";
    void createMatchListLayer();
    void matchListBtnCallBack(engine::Button* sender);
    void matchEntryCallBack(engine::Button* sender);
    void closeMatchList();
    bool matchListOpen() const { return isMatchListOpen; }
    // The entries' texts, newest first, as the list shows them.
    const std::vector<std::string>& matchListLines() const { return matchLines; }

    // Friends, invitations and notifications (MenuMainFriends.cpp, MenuMainNotifications.cpp).
    void createInviteScroll(float);
    void updateInviteScroll(float);
    void openInvitePanel(engine::Button* sender);
    void inviteFrndsBtnCallBack(engine::Button* sender);
    void inviteFrndsCloseBtnCallBack(engine::Button* sender);
    void updateGame(float);
    void createRecNotificationScroll(float);
    void updateNotificationScroll(int count);
    void openNotification(engine::Button* sender);
    void acceptNotification(engine::Button* sender);
    void declineNotification(engine::Button* sender);
    void checkNotification(float);
    void onGetFriendInfo(int err, const std::vector<std::string>& ids);
    void onSendNotificationToFriend(int err);
    void onGetNotification(int err, const std::vector<SEngineIO::notificationData>& list);
    void onDeleteNotification(int err);
    void onOnlineFriendNotification(int err, const std::string& name, int onOff);

    void onGetUserInfo(int err, const rapidjson::Value& document);
    void onCountryCode(int err, const rapidjson::Value& document);
    void onDisconnectUser(int err);
    void onJoinRoomDone(int err, const SEngineIO::roomInfo& room);
    void onSubscribeRoomDone(int err);
    void onCreateRoomDone(int err, const SEngineIO::roomInfo& room,
                          const rapidjson::Value& document);
    void onJoinRoomWithRoomIDDone(int err, const SEngineIO::roomInfo& room,
                                  const SEngineIO::Seats& seats);

    // Read by tests.
    bool roomChoiceOpen() const { return isRoomChoiceOpen; }
    bool codePanelOpen() const { return isCodePanelOpen; }
    bool roomNoticeShown() const { return isRoomNoticeShown; }
    int selectedRoomIndex() const { return selectedRoom; }
    bool colorPopupOpen() const { return isColorPopupOpen; }
    bool busy() const { return isBusy; }
    bool videoBonusOpen() const { return isVideoBonusOpen; }
    bool invitePanelOpen() const { return isInvitePanelOpen; }
    bool notificationOpen() const { return isNotificationOpen; }
    const std::vector<std::string>& noteRoomIds() const { return noteRooms; }
    bool profileOpen() const { return isProfileOpen; }
    bool profileEditOpen() const { return isProfileEditOpen; }
    // 0 here together with 0 seconds means the wait is over and a video was ready; 0:01 can also
    // mean the wait is over but no video has loaded.
    int videoMinutesLeft() const { return videoMinutes; }
    int videoSecondsLeft() const { return videoSeconds; }
    int pickedAvatarNumber() const { return pickedAvatar; }
    int savedAvatarNumber() const { return savedAvatar; }
    // This getter and the two below index without a check, so row must be 0 to 3.
    int rowSeat(int row) const { return rowColor[row]; }
    engine::TextField* nameField(int row) const { return nameFields[row]; }
    engine::Button* colorButton(int row) const { return colorButtons[row]; }

    // Indexed by seat; the constructor copies it into tintOfSeat.
    static constexpr std::array<engine::Color3B, 4> kSeatTints{
        {{255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}}};

  private:
    void buildOnlineLobby();
    // Paired with removeOnlineListeners(); both run only when isOnline is set at the time of the
    // call.
    void createOnlineListeners();
    void removeOnlineListeners();
    void openRoomChoice();
    void closeRoomChoice();
    void closeCodePanel();
    void showCodeMessage(const std::string& text);
    void showLobbyMessage(const std::string& text);
    void createCodeRoom();
    void enterMatch(int mode);
    bool anyOnlineOverlayShown() const;
    bool dailyBonusShown() const;
    void closeColorPopup();
    void enableNameFieldsAfterColorPopup();
    void showSetupMessage(const std::string& text);
    void leaveToStartMenu();
    engine::Vec2 centre() const;
    // Fills the given layer and returns the collect button, which the layer's tree owns. The
    // amount label is named buttonName plus "Amount", for example "dailyBonusCollectAmount".
    engine::Button* fillBonusPopup(engine::Layer& layer, const std::string& title, int amount,
                                   const std::string& buttonName);
    // Restores the wait from the stored settings, less the time that has passed since the stored
    // moment.
    void setUpVideoBonusTimer();
    void startVideoPulse();
    void restartCountdown();
    // The handlers outlive a single call and are global, so removeNativeHandlers() has to clear
    // the same entries when the lobby goes.
    void registerNativeHandlers();
    void removeNativeHandlers();
    // The coin labels of the top bar and of the profile panel.
    void showCoins();
    // The lobby's name label: the whole name cut to what fits.
    void showOwnName(const std::string& name);
    void showOwnPicture(const std::shared_ptr<engine::Texture>& picture);
    void showAvatarPicture(const std::string& file);
    void showEditorPick(int number);
    void showStatistics();
    void closeProfileEditor();
    void requestFriendRecords();
    void onFriendRecord(const rapidjson::Value& data);
    void showFriendPhoto(const std::string& id, const std::shared_ptr<engine::Texture>& picture);
    void sendInvitations(const SEngineIO::roomInfo& room);
    void removeNoteRow(int row);
    void showNoteCount();

    // Overlay flags of the online lobby; all stay false offline.
    bool isProfileOpen = false;
    bool isProfileEditOpen = false;
    bool isRoomChoiceOpen = false;
    bool isNotificationOpen = false;
    // The constructor's body does not reset this flag; its starting value comes from here.
    bool isMatchListOpen = false;
    // Not part of anyOnlineOverlayShown(), so handlers that must respect the notice test it by
    // name.
    bool isRoomNoticeShown = false;
    bool isColorPopupOpen = false;
    bool isInvitePanelOpen = false;
    // Set locally as well, when the back key starts to leave. It blocks the back key, the back
    // buttons and the video button.
    bool isBusy = false;
    bool isCodePanelOpen = false;
    // Decides in getBonusCallBack() which button, layer and amount are used, so it must stay set
    // until closeBonusLayer() has run.
    bool isVideoBonusOpen = false;

    // Taken once at construction; centre() and the target of the flying coins depend on it.
    engine::Size winSize;
    engine::Size frameSize;
    float scaleFactor = 1;

    std::array<engine::Color3B, 4> tintOfSeat{};
    // The seat each setup row stands for, read through rowSeat(). It starts with row and seat
    // equal.
    std::array<int, 4> rowColor{0, 1, 2, 3};
    int colorSelectRow = 0;

    // The online lobby's widgets.
    int selectedRoom = 0;
    PhotoRetry photoRetry;
    // The widget pointers from here on do not own their nodes; the destructor deletes none of
    // them. They are null until their panel has been built.
    engine::Layer* loadingLayer = nullptr;
    std::array<engine::Sprite*, 3> loadingDots{};
    engine::Button* loadingHomeButton = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* levelLabel = nullptr;
    engine::Sprite* flagSprite = nullptr;
    engine::Button* avatarButton = nullptr;
    engine::Button* createRoomButton = nullptr;
    engine::Button* joinRoomButton = nullptr;
    engine::Button* friendsButton = nullptr;
    engine::Button* notificationButton = nullptr;
    // Its enabled state carries meaning: enabled means a video can be played, disabled makes
    // explainVideoWait() answer taps on it.
    engine::Button* videoButton = nullptr;
    engine::Button* logoutButton = nullptr;
    engine::Node* facebookBox = nullptr;
    engine::Layer* roomChoiceLayer = nullptr;
    engine::Layer* codePanelLayer = nullptr;
    engine::Node* codeBox = nullptr;
    engine::TextField* codeField = nullptr;
    engine::Button* codePlayButton = nullptr;
    engine::Layer* roomNoticeLayer = nullptr;
    engine::Label* roomNoticeLabel = nullptr;

    // Its visibility serves as the open flag of the daily bonus, so hiding it is what closes the
    // popup.
    engine::Layer* dailyBonusLayer = nullptr;
    // Replaced each time createDailyBonus() refills the layer, since the old button is removed
    // with the other children.
    engine::Button* dailyCollectButton = nullptr;
    engine::Layer* videoBonusLayer = nullptr;
    // Kept across openings: collecting disables and dims it, and addVideoChips() enables it again.
    engine::Button* videoCollectButton = nullptr;
    engine::Sprite* coinIcon = nullptr;
    int videoMinutes = 0;
    // Goes with videoMinutes as one clock. A new or restored wait starts with at least 1 here, so
    // the next tick, not the setup code, decides that it has ended.
    int videoSeconds = 0;

    // The list of kept matches: each entry's record, in the entries' order.
    engine::Layer* matchListLayer = nullptr;
    std::vector<std::string> matchRecords;
    std::vector<std::string> matchLines;
    // The server's records of this account's matches, joined to the device's own by match id.
    std::vector<std::string> serverMatchRecords;
    void fillMatchList();
    void onMatchRecordsDone(int err, const std::vector<std::string>& records);

    // The profile panel and its editor.
    engine::Layer* profileLayer = nullptr;
    engine::Layer* profileEditLayer = nullptr;
    engine::Button* profileAvatar = nullptr;
    engine::Button* editAvatar = nullptr;
    engine::Label* profileNameLabel = nullptr;
    engine::Sprite* profileFlag = nullptr;
    engine::Button* editButton = nullptr;
    // Detached from its delegate in the destructor, because this class's members, nameLimitNotice
    // among them, are destroyed before the base class.
    engine::TextField* profileNameField = nullptr;
    // Tells the player at once when the name field takes no more.
    std::unique_ptr<engine::TextFieldDelegate> nameLimitNotice;
    engine::Sprite* avatarFrame = nullptr;
    std::array<engine::Button*, 6> avatarChoices{};
    std::array<engine::Label*, 7> statValues{};
    int pickedAvatar = 0;
    int savedAvatar = 0;

    // Friends and invitations.
    std::vector<std::string> friendIds;
    int friendReplies = 0;
    int friendExpected = 0;
    engine::Layer* inviteLayer = nullptr;
    engine::Sprite* inviteBox = nullptr;
    engine::Node* inviteList = nullptr;
    engine::Button* inviteSendButton = nullptr;
    std::vector<engine::CheckBox*> inviteChecks;
    std::vector<engine::Sprite*> invitePhotos;
    engine::Layer* notificationLayer = nullptr;
    engine::Sprite* notificationBox = nullptr;
    engine::Node* notificationList = nullptr;
    engine::Label* notificationCount = nullptr;
    std::vector<std::string> noteSenders;
    std::vector<std::string> noteIds;
    std::vector<std::string> noteRooms;
    std::vector<int> noteFees;
    engine::Layer* setupLayer = nullptr;
    engine::Layer* colorPopupLayer = nullptr;
    engine::Button* playButton = nullptr;
    // The constructor creates this only for the local setup.
    engine::Button* closeButton = nullptr;
    std::array<engine::Button*, 3> countButtons{};
    std::array<engine::Sprite*, 4> rowLabels{};
    std::array<engine::Button*, 4> colorButtons{};
    std::array<engine::Sprite*, 4> colorButtonBgs{};
    std::array<engine::TextField*, 4> nameFields{};
    std::array<engine::Node*, 4> nameFieldBoxes{};
    std::array<engine::Sprite*, 4> colorHighlights{};
    std::array<engine::Sprite*, 4> colorTicks{};
};
