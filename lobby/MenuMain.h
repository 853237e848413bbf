#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/SceneLayer.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"

namespace engine {
class Button;
class Label;
class Layer;
class Node;
class Scene;
class Sprite;
class TextField;
}  // namespace engine

// Scene 2, the lobby. Offline ("Local" and "AI") it holds only the local match setup: player
// count, a colour and a name per player, Play. The online lobby is built in its own files.
//
// States: 0 editing, 1 colour popup open, 2 leaving.
class MenuMain : public SceneLayer {
  public:
    static std::unique_ptr<engine::Scene> scene();
    static MenuMain* menuMainObject;

    MenuMain();
    ~MenuMain() override;

    int getGameState() const override;
    void setGameState(int state) override;

    void createAllListener();
    void removeAllListener();

    // The local setup.
    void createOfflinePopup(float);
    void colorSelectPopup(float);
    void playerOptionCallBack(engine::Button* sender);
    void colorBtnCallBack(engine::Button* sender);
    void colorSelectionCallBack(engine::Button* sender);
    void backBtnCallBack(engine::Button* sender);
    void playNormalCallback(engine::Button* sender);
    void onKeyReleased(engine::KeyCode key);

    // Read by tests.
    bool colorPopupOpen() const { return isColorPopupOpen; }
    bool busy() const { return isBusy; }
    int rowSeat(int row) const { return rowColor[row]; }
    engine::TextField* nameField(int row) const { return nameFields[row]; }
    engine::Button* colorButton(int row) const { return colorButtons[row]; }

    static constexpr std::array<engine::Color3B, 4> kSeatTints{
        {{255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}}};

  private:
    // Online lobby construction; the online work fills it in.
    void buildOnlineLobby();
    bool anyOnlineOverlayShown() const;
    bool dailyBonusShown() const;
    void closeColorPopup();
    void enableNameFieldsAfterColorPopup();
    void showSetupMessage(const std::string& text);
    void leaveToStartMenu();
    engine::Vec2 centre() const;

    // Overlay flags of the online lobby; all stay false offline.
    bool isProfileOpen = false;
    bool isProfileEditOpen = false;
    bool isRoomChoiceOpen = false;
    bool isNotificationOpen = false;
    bool isRoomNoticeShown = false;
    bool isColorPopupOpen = false;
    bool isInvitePanelOpen = false;
    bool isBusy = false;
    bool isCodePanelOpen = false;
    bool isVideoBonusOpen = false;

    engine::Size winSize;
    engine::Size frameSize;
    float scaleFactor = 1;

    std::array<engine::Color3B, 4> tintOfSeat{};
    std::array<int, 4> rowColor{0, 1, 2, 3};
    int colorSelectRow = 0;

    engine::Layer* dailyBonusLayer = nullptr;
    engine::Layer* setupLayer = nullptr;
    engine::Layer* colorPopupLayer = nullptr;
    engine::Button* playButton = nullptr;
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
