#pragma once

#include <rapidjson/fwd.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/SceneLayer.h"
#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"
#include "frontend/RetryPause.h"

namespace engine {
class Button;
class Label;
class Layer;
class Node;
class Scene;
class Sprite;
struct HttpResponse;
struct Touch;
}  // namespace engine

// Scene 1, the start menu: the four ways to play, settings with the sound switch, the about
// page, like, share, the rate prompt, the exit question, the promotion strip and the notices.
//
// States: 3 main, 5 settings, 7 rate prompt, 8 exit question, 9 ban or update notice,
// 10 connection notice, 11 login alert. The about page, the loading overlay and the offer to go
// back to a match the server still holds are flags beside the state.
class MenuLoginMode : public SceneLayer {
  public:
    // What the start menu shows; scripts read the numbers (`expect-state N`), so they stay.
    enum class MenuState : int {
        None = -1,  // until the constructor sets the first state
        Main = 3,
        Settings = 5,
        RatePrompt = 7,
        ExitQuestion = 8,
        Banned = 9,
        ConnectionNotice = 10,
        LoginAlert = 11,
    };
    // Layer numbers, also the tags of the layers.
    enum LayerId {
        kMainLayer = 6,
        kExitLayer = 8,
        kSettingsLayer = 10,
        kLoadingLayer = 11,
        kAboutLayer = 12,
        kHeldMatchLayer = 13,
        kRateLayer = 15,
        kBanLayer = 17,
        kIssueLayer = 18,
        kLoginAlertLayer = 19,
    };

    static std::unique_ptr<engine::Scene> scene();
    static MenuLoginMode* menuLoginObject;

    MenuLoginMode();
    ~MenuLoginMode() override;

    int getGameState() const override { return static_cast<int>(gameState); }
    void setGameState(int state) override { setGameState(static_cast<MenuState>(state)); }
    void setGameState(MenuState state);

    void createLayerOf(int layer);
    void createAllListener();
    void removeAllListener();

    void startBtnCallBack(engine::Button* sender);
    void checkInternet();
    void onHttpRequestCompleted(const engine::HttpResponse& response);
    // The sign-up answer: 1 shows the ban or update notice; 0 is the online work's.
    void onConnect(int err, const rapidjson::Value& document);
    void onReceivedError(int err);
    // The connection closed: a login under way ends on the connection notice.
    void onConnectionClosed();

    void showLoadingLayer(float);
    void hideLoadingLayer(float);
    void showLoadingHomeBtn(float);
    void loadingHomeBtnCallBack(engine::Button* sender);

    void settingBtnCallBack(engine::Button* sender);
    void soundOnCallBack(engine::Button* sender);
    void soundOffCallBack(engine::Button* sender);
    void aboutBtnCallBack(engine::Button* sender);
    void aboutBackBtnCallBack(engine::Button* sender);
    void moreBtnCallBack(engine::Button* sender);
    void likeCallBack(engine::Button* sender);
    void shareBtnCallBack(engine::Button* sender);
    void rateYesCallback(engine::Button* sender);
    void rateNoCallback(engine::Button* sender);
    void callShowRatingPopup(float);
    void confirmBtnCallBack(engine::Button* sender);
    void userBanBtnCallBack(engine::Button* sender);
    void issueOkBtnCallBack(engine::Button* sender);
    // The held match's offer under the buttons: "HeldMatchPlay" logs in online and the server
    // hands the seat back; the offer goes when the seat would be given away.
    void heldMatchBtnCallBack(engine::Button* sender);
    void exitGame();

    void onKeyReleased(engine::KeyCode key);
    bool onTouchBegan(engine::Touch& touch);
    void onTouchMoved(engine::Touch& touch);
    void onTouchEnded(engine::Touch& touch);
    void scrollAction();
    void touchOffAllBtn(float);
    void touchOnAllBtn(float);

    // The promotion strip.
    void requestMoreGamesFeed();
    void onAdsFetchCompleted(const engine::HttpResponse& response);
    void createMoreGames();
    void downloadMoreGamesIcon(int n);
    void onMoreGamesPhotoDownloaded(const engine::HttpResponse& response);
    void moreGamesIconCallBack(engine::Button* sender);
    void rightArrowBtnCallBack(engine::Button* sender);
    void leftArrowBtnCallBack(engine::Button* sender);
    void startArrowTouch(float);

    // Read by tests and the automation surface.
    bool loadingShown() const { return isLoadingShown; }
    bool aboutOpen() const { return isAboutOpen; }
    bool exitPending() const { return isExitPending; }
    bool dragging() const { return isDragging; }
    const std::string& pending() const { return pendingAction; }
    float aboutColumnY() const;
    // Where the about text runs, fitted to the text and its window when the page is built: the
    // column's y at the start of a round, at its end (the last line just gone), and the drag
    // bounds (exclusive) that keep some text in the window.
    struct AboutScroll {
        float start = -1590;
        float end = 1000;
        float dragLow = -1550;
        float dragHigh = 420;
    };
    const AboutScroll& aboutScrollRange() const { return aboutScroll; }
    int moreGamesIconCount() const { return static_cast<int>(moreGamesIcons.size()); }
    const std::vector<engine::Button*>& moreGamesIconButtons() const { return moreGamesIcons; }
    int moreGamesIconCursor() const { return iconCursor; }
    int moreGamesRequestsInFlight() const { return pendingRequests; }
    // The cache file of icon n in the writable folder.
    static std::string moreGamesCacheFile(int n);

  private:
    void buildMainLayer();
    void buildLoadingLayer();
    void buildAboutLayer();
    void buildRateLayer();
    void buildExitLayer();
    void buildSettingsLayer();
    void buildNoticeLayer(int layer);
    void buildHeldMatchLayer();
    engine::Layer* addPanelLayer(int layer, int drawingOrder, bool backdrop);
    void closeAboutPage();
    void fitAboutPage();
    void moveAboutColumnBy(float dy);
    bool insideAboutPanel(engine::Vec2 at) const;
    void runAboutTextOn();
    bool onAboutWheel(engine::Vec2 at, float lines);
    void setModeButtonsEnabled(bool enabled);
    // The login is over: the overlay goes and the connection notice says why.
    void showConnectionNotice(const std::string& detail);
    void showSoundSwitch(bool on);
    void placeIconsOfPage(int from, int to);
    void retryMoreGamesIcon();
    void leave(int sceneType);
    engine::Vec2 centre() const;

    MenuState gameState = MenuState::None;
    bool isLoadingShown = false;
    bool isAboutOpen = false;
    bool isExitPending = false;
    bool isDragging = false;
    std::string pendingAction;
    bool loginUnderWay = false;  // a connection was opened for the login and has not answered
    int pendingRequests = 0;

    engine::Size winSize;
    engine::Size frameSize;
    float scaleFactor = 1;

    std::array<engine::Layer*, 20> layers{};
    std::array<engine::Button*, 4> modeButtons{};
    engine::Button* likeButton = nullptr;
    engine::Button* settingButton = nullptr;
    engine::Button* shareButton = nullptr;
    engine::Button* soundOnButton = nullptr;
    engine::Button* soundOffButton = nullptr;
    engine::Button* aboutButton = nullptr;
    engine::Button* moreButton = nullptr;
    engine::Button* homeButton = nullptr;
    std::array<engine::Sprite*, 3> loadingDots{};
    engine::Sprite* aboutPanel = nullptr;
    engine::Node* aboutWindow = nullptr;
    engine::Node* aboutColumn = nullptr;
    AboutScroll aboutScroll;
    engine::Label* banLabel = nullptr;
    engine::Label* issueLabel = nullptr;
    engine::Label* issueDetail = nullptr;
    engine::Button* banOkButton = nullptr;
    engine::Button* updateNowButton = nullptr;
    engine::Button* updateLaterButton = nullptr;

    engine::Sprite* moreGamesStrip = nullptr;
    std::vector<engine::Button*> moreGamesIcons;
    engine::Button* backArrow = nullptr;
    engine::Button* forwardArrow = nullptr;
    int iconCursor = -1;
    RetryPause iconRetryPause;
};
