/*
 * Answers the game's calls to its host with desktop means. Each public bridge call is first put on
 * record, then does its visible work, if it has one, through a few private helpers: toasts, pages
 * and pictures. Results that the game waits for go back as NativeEvents posts, not as return
 * values. Work that may finish late holds a weak reference to `lifeline_` and looks at it before
 * it touches this object.
 */
#include "platform/desktop/ExtrasImplDesktop.h"

#include <SDL.h>
#include <SDL_log.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "engine/core/Director.h"
#include "engine/device/Device.h"
#include "engine/files/Files.h"
#include "engine/scene/Scene.h"
#include "platform/NativeEvents.h"
#include "platform/desktop/AvatarPicture.h"
#include "platform/desktop/DesktopDeviceId.h"
#include "platform/desktop/DesktopToast.h"
#include "platform/desktop/PictureChooser.h"
#include "platform/desktop/PicturePathPrompt.h"
#include "platform/desktop/RewardedVideoOverlay.h"

namespace {

constexpr const char* kVideoTimerKey = "platform.rewardedVideo";

// A toast asked for just before a scene switch belongs on the scene about to be shown.
engine::Scene* sceneForOverlays() {
    auto& director = engine::Director::instance();
    // The pending scene comes first, then the running one. Either may be missing, so each caller
    // tests the answer for null.
    if (engine::Scene* pending = director.getPendingScene()) return pending;
    return director.getRunningScene();
}

}  // namespace

ExtrasImplDesktop::ExtrasImplDesktop(Extras* owner, platform::BridgeSettings settings,
                                     std::string version)
    : owner_(owner), settings_(std::move(settings)), version_(std::move(version)) {}

ExtrasImplDesktop::~ExtrasImplDesktop() {
    // The video timer is registered under this object. If the object goes while a video runs, the
    // timer goes too and neither of its reports is posted.
    engine::Director::instance().scheduler().unscheduleAll(this);
}

std::size_t ExtrasImplDesktop::callCount(std::string_view operation) const {
    // Counts exact matches of the recorded name: after two showAds and one loadAds, "showAds"
    // gives 2, whatever the arguments were.
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(),
                      [&](const auto& call) { return call.operation == operation; }));
}

bool ExtrasImplDesktop::isVideoPlaying() const {
    // The timer set by showAds is the only sign of a running video. The overlay is not asked,
    // since it can vanish with its scene while the video still counts as playing.
    return engine::Director::instance().scheduler().isScheduled(this, kVideoTimerKey);
}

void ExtrasImplDesktop::record(std::string operation, std::vector<std::string> arguments) {
    calls_.push_back({std::move(operation), std::move(arguments)});
}

void ExtrasImplDesktop::toast(const std::string& text) {
    // Recorded before a scene is looked for, so that toasts() also lists texts that had no scene
    // to be drawn on.
    toasts_.push_back(text);
    if (engine::Scene* scene = sceneForOverlays())
        platform::DesktopToast::show(*scene, text, kToastSeconds);
}

void ExtrasImplDesktop::openPage(const std::string& url) {
    // A button that opens nothing says why rather than doing nothing, also when the launcher
    // finds no browser a moment later (this object may be gone by then).
    std::weak_ptr<int> alive = lifeline_;
    // Serves two cases: called directly below when there is no address or openUrl refuses at once,
    // and handed to openUrl for a failure that shows later. Only the second can outlive this
    // object, hence the weak reference beside `this`.
    auto noBrowser = [this, alive] {
        if (!alive.expired()) toast(engine::Device::kNoBrowserMessage);
    };
    if (url.empty() || !engine::Director::instance().device().openUrl(url, noBrowser)) noBrowser();
}

std::optional<std::string> ExtrasImplDesktop::getUniqueID() {
    record("getUniqueID");
    // An id from the settings wins; with none, the id of this copy's slot is read from or made in
    // the writable folder.
    return platform::desktopDeviceId(settings_.defaultDeviceId,
                                     engine::Director::instance().files().writablePath());
}

std::optional<std::string> ExtrasImplDesktop::getVersion() {
    record("getVersion");
    return version_;
}

void ExtrasImplDesktop::doVibrate() { record("doVibrate"); }

// The desktop "loads" a video at once; like the host, it reports when one is ready.
void ExtrasImplDesktop::loadAds(int kind) {
    record("loadAds", {std::to_string(kind)});
    // Other kinds are recorded and get no answer.
    if (kind == kRewardedVideoKind) platform::NativeEvents::post(platform::NativeEntry::BtnEnable);
}

void ExtrasImplDesktop::showAds(int kind) {
    record("showAds", {std::to_string(kind)});
    // A second request during a video is dropped, so one video pays once: showAds(3) at 0 s and
    // again at 1 s gives a single reward at 3 s.
    if (kind != kRewardedVideoKind || isVideoPlaying()) return;
    if (engine::Scene* scene = sceneForOverlays())
        platform::RewardedVideoOverlay::show(*scene, kRewardedVideoSeconds);
    // Timed apart from the overlay: the host reports the video even if the scene changes.
    engine::Director::instance().scheduler().scheduleOnce(
        this, kVideoTimerKey,
        [](float) {
            // The reward is posted first, then the request to load the next video. The callback
            // captures nothing, so it depends on no scene or overlay.
            platform::NativeEvents::post(platform::NativeEntry::AddCashBagPoint);
            platform::NativeEvents::post(platform::NativeEntry::LoadRewardedVideoAds);
        },
        kRewardedVideoSeconds);
}

void ExtrasImplDesktop::hideAds(int kind) { record("hideAds", {std::to_string(kind)}); }

void ExtrasImplDesktop::signInUser() { record("signInUser"); }

void ExtrasImplDesktop::signOutUser() { record("signOutUser"); }

void ExtrasImplDesktop::showAllAchievements() { record("showAllAchievements"); }

void ExtrasImplDesktop::showAllLeaderboards() { record("showAllLeaderboards"); }

void ExtrasImplDesktop::unlockAchievementThis(const std::string& id) {
    record("unlockAchievementThis", {id});
}

void ExtrasImplDesktop::incrementAchievementThis(const std::string& id, int steps) {
    record("incrementAchievementThis", {id, std::to_string(steps)});
}

void ExtrasImplDesktop::updateLeaderboardThis(const std::string& id, std::int64_t score) {
    record("updateLeaderboardThis", {id, std::to_string(score)});
}

std::string ExtrasImplDesktop::shareMessage(const std::string& title, const std::string& text,
                                            const std::string& storeUrl) {
    // Joins up to three parts, leaving out the empty ones. Title "Hi" and text "4711" give "Hi:
    // Join my Quadrazo room with the code 4711", followed by a space and the store address if
    // there is one. An empty text means there is no room code, and a general invitation takes its
    // place.
    std::string message = title.empty() ? std::string() : title + ": ";
    if (text.empty())
        message += "Let's play Quadrazo, the Ludo game for two to four players!";
    else
        message += "Join my Quadrazo room with the code " + text;
    if (!storeUrl.empty()) message += " " + storeUrl;
    return message;
}

void ExtrasImplDesktop::showShareContent(const std::string& title, const std::string& text,
                                         std::int64_t number) {
    record("showShareContent", {title, text, std::to_string(number)});
    // `number` is recorded above but has no part in the message.
    const std::string message = shareMessage(title, text, settings_.appStoreUrl);
    sharedTexts_.push_back(message);
    // SDL's clipboard belongs to its video subsystem, so without one the text is kept in
    // `sharedTexts_` alone.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(message.c_str()) != 0)
        SDL_Log("ExtrasImplDesktop::showShareContent clipboard: %s", SDL_GetError());
    toast(kShareToast);
}

void ExtrasImplDesktop::openAppStore() {
    record("openAppStore");
    openPage(settings_.appStoreUrl);
}

void ExtrasImplDesktop::openDeveloperAccount() {
    record("openDeveloperAccount");
    openPage(settings_.developerPageUrl);
}

void ExtrasImplDesktop::showFBPage() {
    record("showFBPage");
    openPage(settings_.facebookPageUrl);
}

void ExtrasImplDesktop::showTwitterPage() {
    record("showTwitterPage");
    openPage(settings_.twitterPageUrl);
}

bool ExtrasImplDesktop::checkPermission(const std::string& name) {
    record("checkPermission", {name});
    // Every permission counts as granted, which leaves requestPermission nothing to do but record
    // the call.
    return true;
}

void ExtrasImplDesktop::requestPermission(const std::string& name) {
    record("requestPermission", {name});
}

void ExtrasImplDesktop::pickPicture() {
    // The configured picture (tests, kiosks) wins; otherwise the desktop's file dialog asks,
    // off the main thread so the game keeps drawing while it is open; without a dialog program
    // (or a window to put it over) the player types the path.
    if (!settings_.pictureFile.empty()) {
        storePicture(settings_.pictureFile);
        return;
    }
    // Checked before a thread is started, because the typed prompt has to be built here, in the
    // scene.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !platform::PictureChooser::anyDialogPresent()) {
        askForPath();
        return;
    }
    // Taken before the thread starts. The thread is detached and may wait on an open dialog long
    // after this object is gone.
    std::weak_ptr<int> alive = lifeline_;
    std::thread([this, alive] {
        // Blocks until the dialog ends. No choice becomes an empty string, which storePicture
        // answers with a toast.
        const std::string chosen = platform::PictureChooser::choose().value_or("");
        // Back to the main thread, as storePicture may draw a toast. The lifeline is tested there,
        // right before use, which is sound as long as this object is also destroyed on the main
        // thread.
        engine::Director::instance().runOnMainThread([this, alive, chosen] {
            if (!alive.expired()) storePicture(chosen);
        });
    }).detach();
}

void ExtrasImplDesktop::askForPath() {
    engine::Scene* scene = sceneForOverlays();
    if (scene == nullptr) {
        // With no scene nothing is drawn, but the toast is still recorded.
        toast(kNoPictureToast);
        return;
    }
    std::weak_ptr<int> alive = lifeline_;
    // The returned string steers the prompt: a text keeps the panel open and is shown in it, an
    // empty one closes it. So a bad file is reported in the panel here, while storePicture uses a
    // toast.
    platform::PicturePathPrompt::show(*scene, [alive](const std::string& path) -> std::string {
        // The object that asked is gone: close the panel and store nothing.
        if (alive.expired()) return {};
        if (!platform::AvatarPicture::store(path, platform::AvatarPicture::avatarFilePath()))
            return kUnreadablePicture;
        platform::NativeEvents::post(platform::NativeEntry::SetUserAvatar);
        return {};
    });
}

void ExtrasImplDesktop::storePicture(const std::string& source) {
    // An empty source is caught first, so that store is never asked to read a path nobody chose.
    if (source.empty() ||
        !platform::AvatarPicture::store(source, platform::AvatarPicture::avatarFilePath())) {
        toast(kNoPictureToast);
        return;
    }
    // Posted only after store has reported success, so the game is not told of an avatar that
    // failed.
    platform::NativeEvents::post(platform::NativeEntry::SetUserAvatar);
}

void ExtrasImplDesktop::openCamera() {
    record("openCamera");
    pickPicture();
}

void ExtrasImplDesktop::openGallery() {
    record("openGallery");
    pickPicture();
}

void ExtrasImplDesktop::displayToastMessage(const std::string& text) {
    record("displayToastMessage", {text});
    toast(text);
}
