#pragma once

#include <string>

#include "platform/ExtrasImpl.h"
#include "platform/android/HostClass.h"

class Extras;

// The bridge on Android: each operation calls the host activity's static method of the same
// meaning. A method the host lacks does nothing; the texts then fall back to their defaults
// and checkPermission reports false.
class ExtrasImplAndroid : public ExtrasImpl {
  public:
    // Asks the host for the device id once, here; the default stays when it has none.
    ExtrasImplAndroid(Extras* owner, platform::android::HostClass host,
                      std::string defaultDeviceId);
    ~ExtrasImplAndroid() override;

    Extras* owner() const { return owner_; }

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

  private:
    Extras* owner_;
    platform::android::HostClass host_;
    std::string deviceId_;
};
