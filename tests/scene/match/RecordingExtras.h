/*
 * Replaces the platform host in tests with answers that are fixed and have no outside effect.
 * Share requests and toasts go through pointers to storage held elsewhere; the other calls are
 * dropped or answered with a constant.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ExtrasImpl.h"

// A host that does nothing but remember the toasts and shares it was asked for.
class RecordingExtras : public ExtrasImpl {
  public:
    // Not owned: what it points to must outlive this object. While it is null, toasts are dropped.
    std::vector<std::string>* toasts = nullptr;
    int* shares = nullptr;

    std::optional<std::string> getUniqueID() override { return std::nullopt; }
    std::optional<std::string> getVersion() override { return std::nullopt; }
    void doVibrate() override {}
    void loadAds(int) override {}
    void showAds(int) override {}
    void hideAds(int) override {}
    void signInUser() override {}
    void signOutUser() override {}
    void showAllAchievements() override {}
    void showAllLeaderboards() override {}
    void unlockAchievementThis(const std::string&) override {}
    void incrementAchievementThis(const std::string&, int) override {}
    void updateLeaderboardThis(const std::string&, std::int64_t) override {}
    void showShareContent(const std::string&, const std::string&, std::int64_t) override;
    void openAppStore() override {}
    void openDeveloperAccount() override {}
    void showFBPage() override {}
    void showTwitterPage() override {}
    // Says yes to any permission, so a caller that checks first has no need of requestPermission,
    // which does nothing.
    bool checkPermission(const std::string&) override { return true; }
    void requestPermission(const std::string&) override {}
    void openCamera() override {}
    void openGallery() override {}
    void displayToastMessage(const std::string& text) override;
};
