#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/BridgeSettings.h"
#include "platform/ExtrasImpl.h"

// The game's one door to the host application: device id, version, vibration, ads, store pages,
// sharing, permissions, camera and gallery, toasts. Every call goes to the platform's
// implementation; without one the calls do nothing and the texts fall back to their defaults.
// Main thread only.
class Extras {
  public:
    static constexpr const char* kDefaultVersion = "1.0.0";

    // Builds the facade and its platform implementation (createExtrasObject).
    static std::unique_ptr<Extras> create(std::string defaultDeviceId);
    static std::unique_ptr<Extras> create(platform::BridgeSettings settings);
    // With another implementation than the platform's (tests, other hosts); the factory gets
    // the new facade, as createExtrasObject does, and may return null for none.
    using ImplFactory = std::function<std::unique_ptr<ExtrasImpl>(Extras* owner)>;
    static std::unique_ptr<Extras> createWith(platform::BridgeSettings settings,
                                              const ImplFactory& factory);

    Extras(const Extras&) = delete;
    Extras& operator=(const Extras&) = delete;
    ~Extras();

    const platform::BridgeSettings& settings() const { return settings_; }
    ExtrasImpl* implementation() const { return impl_.get(); }

    std::string getUniqueID();
    std::string getVersion();
    void doVibrate();
    void loadAds(int kind);
    void showAds(int kind);
    void hideAds(int kind);
    void signInUser();
    void signOutUser();
    void showAllAchievements();
    void showAllLeaderboards();
    void unlockAchievementThis(const std::string& id);
    void incrementAchievementThis(const std::string& id, int steps);
    void updateLeaderboardThis(const std::string& id, std::int64_t score);
    void showShareContent(const std::string& title, const std::string& text, std::int64_t number);
    void openAppStore();
    void openDeveloperAccount();
    void showFBPage();
    void showTwitterPage();
    bool checkPermission(const std::string& name);
    void requestPermission(const std::string& name);
    void openCamera();
    void openGallery();
    void displayToastMessage(const std::string& text);

  private:
    explicit Extras(platform::BridgeSettings settings);
    void createObject();

    platform::BridgeSettings settings_;
    std::unique_ptr<ExtrasImpl> impl_;
};
