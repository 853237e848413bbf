/*
 * Stands in for the platform host by turning requests into log entries instead of carrying them
 * out. Most overrides pass through note() into the calls list, toasts go to a list of their own,
 * and the few queries return fixed or configured answers without leaving a trace. The log belongs
 * to the test, which can read it while the host is in use.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ExtrasImpl.h"

// A host that remembers what the game asked of it, for the scene tests: the toasts it showed
// and every other call by name.
class RecordingExtras : public ExtrasImpl {
  public:
    struct Log {
        std::vector<std::string> toasts;
        std::vector<std::string> calls;  // operation names in order, e.g. "openAppStore"
        // A test can change this before the game asks, since getUniqueID() reads it on each call.
        std::string uniqueId = "desktop-device-7a3f";

        // How many calls begin with `name` ("showShareContent" counts every share).
        int count(std::string_view name) const;
    };

    // Only a reference is kept, so the log must outlive this object.
    explicit RecordingExtras(Log& log) : log_(log) {}

    std::optional<std::string> getUniqueID() override { return log_.uniqueId; }
    std::optional<std::string> getVersion() override { return std::string("2.4.1"); }
    void doVibrate() override { note("doVibrate"); }
    // The kind becomes part of the entry, so count("loadAds") covers every kind, while
    // count("loadAds 1") also matches "loadAds 12".
    void loadAds(int kind) override { note("loadAds " + std::to_string(kind)); }
    void showAds(int kind) override { note("showAds " + std::to_string(kind)); }
    void hideAds(int kind) override { note("hideAds " + std::to_string(kind)); }
    void signInUser() override { note("signInUser"); }
    void signOutUser() override { note("signOutUser"); }
    void showAllAchievements() override { note("showAllAchievements"); }
    void showAllLeaderboards() override { note("showAllLeaderboards"); }
    // The arguments are dropped here and in the next two overrides, so tests can check that the
    // call happened but not with which values.
    void unlockAchievementThis(const std::string&) override { note("unlockAchievementThis"); }
    void incrementAchievementThis(const std::string&, int) override {
        note("incrementAchievementThis");
    }
    void updateLeaderboardThis(const std::string&, std::int64_t) override {
        note("updateLeaderboardThis");
    }
    void showShareContent(const std::string& title, const std::string& text,
                          std::int64_t number) override {
        note("showShareContent '" + title + "' '" + text + "' " + std::to_string(number));
    }
    void openAppStore() override { note("openAppStore"); }
    void openDeveloperAccount() override { note("openDeveloperAccount"); }
    void showFBPage() override { note("showFBPage"); }
    void showTwitterPage() override { note("showTwitterPage"); }
    // Grants every permission and records nothing, so a caller that asks only after a refusal
    // never reaches requestPermission().
    bool checkPermission(const std::string&) override { return true; }
    void requestPermission(const std::string&) override { note("requestPermission"); }
    void openCamera() override { note("openCamera"); }
    void openGallery() override { note("openGallery"); }
    void displayToastMessage(const std::string& text) override { log_.toasts.push_back(text); }

  private:
    void note(std::string call);
    Log& log_;
};
