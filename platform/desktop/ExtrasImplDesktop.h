#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BridgeSettings.h"
#include "platform/ExtrasImpl.h"
#include "platform/desktop/BridgeCall.h"

class Extras;

// The bridge on a desktop: the least of each host service that a player can see. Toasts are
// drawn over the running scene, share copies its text to the clipboard, store pages open in
// the browser, a rewarded video is a short overlay that then reports "watched" the way the
// Android host does, camera and gallery take the picture file of the settings, else a file dialog's
// or a typed path, permissions are granted and vibration does nothing. Every call and toast is
// recorded for tests.
class ExtrasImplDesktop : public ExtrasImpl {
  public:
    static constexpr double kToastSeconds = 2.0;
    static constexpr double kRewardedVideoSeconds = 3.0;
    static constexpr int kRewardedVideoKind = 3;
    static constexpr const char* kShareToast = "Copied to the clipboard";
    static constexpr const char* kNoPictureToast = "No picture available";
    static constexpr const char* kUnreadablePicture = "That picture cannot be read";

    ExtrasImplDesktop(Extras* owner, platform::BridgeSettings settings, std::string version);
    ~ExtrasImplDesktop() override;
    ExtrasImplDesktop(const ExtrasImplDesktop&) = delete;
    ExtrasImplDesktop& operator=(const ExtrasImplDesktop&) = delete;

    Extras* owner() const { return owner_; }

    // What happened, in order.
    const std::vector<platform::BridgeCall>& calls() const { return calls_; }
    std::size_t callCount(std::string_view operation) const;
    const std::vector<std::string>& toasts() const { return toasts_; }
    // Texts handed to the clipboard (or that would have been, without a window).
    const std::vector<std::string>& sharedTexts() const { return sharedTexts_; }
    bool isVideoPlaying() const;

    std::optional<std::string> getUniqueID() override;
    std::optional<std::string> getVersion() override;
    void doVibrate() override;
    void loadAds(int kind) override;
    void showAds(int kind) override;
    void hideAds(int kind) override;
    void signInUser() override;
    void signOutUser() override;
    void showAllAchievements() override;
    void showAllLeaderboards() override;
    void unlockAchievementThis(const std::string& id) override;
    void incrementAchievementThis(const std::string& id, int steps) override;
    void updateLeaderboardThis(const std::string& id, std::int64_t score) override;
    void showShareContent(const std::string& title, const std::string& text,
                          std::int64_t number) override;
    void openAppStore() override;
    void openDeveloperAccount() override;
    void showFBPage() override;
    void showTwitterPage() override;
    bool checkPermission(const std::string& name) override;
    void requestPermission(const std::string& name) override;
    void openCamera() override;
    void openGallery() override;
    void displayToastMessage(const std::string& text) override;

    // The message the host would compose for the share sheet.
    static std::string shareMessage(const std::string& title, const std::string& text,
                                    const std::string& storeUrl);

  private:
    void record(std::string operation, std::vector<std::string> arguments = {});
    void toast(const std::string& text);
    void pickPicture();
    void askForPath();
    void storePicture(const std::string& source);
    void openPage(const std::string& url);

    Extras* owner_;
    platform::BridgeSettings settings_;
    std::string version_;
    std::vector<platform::BridgeCall> calls_;
    std::vector<std::string> toasts_;
    std::vector<std::string> sharedTexts_;
    // Reports that arrive after this object went (a browser launcher's late failure) check it.
    std::shared_ptr<int> lifeline_ = std::make_shared<int>(0);
};
