#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One platform's way of reaching the host application's services. The operations keep the
// order of the host's bridge so that every implementation lines up with it.
class ExtrasImpl {
  public:
    virtual ~ExtrasImpl() = default;

    // No value: the host has no answer (missing method or a null text).
    virtual std::optional<std::string> getUniqueID() = 0;
    virtual std::optional<std::string> getVersion() = 0;
    virtual void doVibrate() = 0;
    virtual void loadAds(int kind) = 0;
    virtual void showAds(int kind) = 0;
    virtual void hideAds(int kind) = 0;
    virtual void signInUser() = 0;
    virtual void signOutUser() = 0;
    virtual void showAllAchievements() = 0;
    virtual void showAllLeaderboards() = 0;
    virtual void unlockAchievementThis(const std::string& id) = 0;
    virtual void incrementAchievementThis(const std::string& id, int steps) = 0;
    virtual void updateLeaderboardThis(const std::string& id, std::int64_t score) = 0;
    virtual void showShareContent(const std::string& title, const std::string& text,
                                  std::int64_t number) = 0;
    virtual void openAppStore() = 0;
    virtual void openDeveloperAccount() = 0;
    virtual void showFBPage() = 0;
    virtual void showTwitterPage() = 0;
    virtual bool checkPermission(const std::string& name) = 0;
    virtual void requestPermission(const std::string& name) = 0;
    virtual void openCamera() = 0;
    virtual void openGallery() = 0;
    virtual void displayToastMessage(const std::string& text) = 0;
};
