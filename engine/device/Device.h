#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {

// What the game asks of the machine it runs on: the user's language and a browser.
class Device {
  public:
    Device() = default;
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Two lowercase letters from LANGUAGE, LC_ALL, LC_MESSAGES or LANG (the first one set
    // decides); "en" when none is set, for "C"/"POSIX", or when the value names no language.
    std::string languageCode() const;

    // Only http and https URLs are taken. Window runs hand them to xdg-open; other runs only
    // record them. True when a browser launcher was started for the URL, so that callers can
    // tell the player when nothing will open. If the launcher then reports that it found no
    // browser (a failing exit), `onFailure` runs from a later poll().
    bool openUrl(const std::string& url, std::function<void()> onFailure = {});
    static constexpr const char* kNoBrowserMessage = "No web browser found";
    // Collects finished launchers and reports the failed ones; the director calls it every step.
    void poll();
    void setLaunchBrowser(bool launch) { launchBrowser_ = launch; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  private:
    // Hands the URL to the machine's browser (engine/device/DeviceLauncher.cpp; a page opens a
    // tab instead, engine/device/browser/).
    bool launch(const std::string& url, std::function<void()> onFailure);

    struct Launcher {
        pid_t pid;
        std::function<void()> onFailure;
    };

    bool launchBrowser_ = false;
    std::vector<std::string> openedUrls_;
    std::vector<Launcher> launchers_;
};

}  // namespace engine
