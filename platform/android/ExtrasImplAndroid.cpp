/*
 * Turns the game's platform requests into calls of static methods on the host class it was given.
 * Each operation pairs a method name with a JNI descriptor and passes its arguments in that order;
 * HostClass does the lookup and absorbs failures. The device id is the exception: the constructor
 * settles it once and later queries read the stored copy.
 */
#include "platform/android/ExtrasImplAndroid.h"

#include <utility>

#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "platform/KeptDeviceId.h"

namespace {
// HostClass looks methods up by name and descriptor together, so these must agree exactly with the
// Java declarations; a mismatch counts as a missing method.
constexpr const char* kNoArguments = "()V";
constexpr const char* kText = "(Ljava/lang/String;)V";
constexpr const char* kInt = "(I)V";
constexpr const char* kReturnsText = "()Ljava/lang/String;";
}  // namespace

// Picks the device id in order: the host's own if not empty, then the given default if it is not
// the shared one, then the id kept in a file. The body must use host_, as the parameter has been
// moved from.
ExtrasImplAndroid::ExtrasImplAndroid(Extras* owner, platform::android::HostClass host,
                                     std::string defaultDeviceId)
    : owner_(owner), host_(std::move(host)), deviceId_(std::move(defaultDeviceId)) {
    if (auto id = host_.callString("getUniqueID", kReturnsText); id && !id->empty()) {
        deviceId_ = std::move(*id);
    } else if (deviceId_ == platform::kSharedDeviceId) {
        // No id from the host and only the one every device shares: a random one of this
        // install's own, kept for every later start.
        std::string kept = platform::keptDeviceId(
            engine::Director::instance().files().writablePath() + "device-android.id");
        // When no id could be kept the shared one stays; an unsaved random id would differ at the
        // next start.
        if (!kept.empty()) deviceId_ = std::move(kept);
    }
}

ExtrasImplAndroid::~ExtrasImplAndroid() = default;

std::optional<std::string> ExtrasImplAndroid::getUniqueID() { return deviceId_; }

// Asked of the host on each call, unlike the device id, and without a value when the host gives
// none.
std::optional<std::string> ExtrasImplAndroid::getVersion() {
    return host_.callString("getVersion", kReturnsText);
}

void ExtrasImplAndroid::doVibrate() { host_.callVoid("doVibratePhone", kNoArguments); }

// `kind` goes to the host unchecked; its meaning is the host's to decide.
void ExtrasImplAndroid::loadAds(int kind) { host_.callVoid("loadAd", kInt, {jint{kind}}); }

void ExtrasImplAndroid::showAds(int kind) { host_.callVoid("showAd", kInt, {jint{kind}}); }

void ExtrasImplAndroid::hideAds(int kind) { host_.callVoid("hideAd", kInt, {jint{kind}}); }

void ExtrasImplAndroid::signInUser() { host_.callVoid("signInUser", kNoArguments); }

void ExtrasImplAndroid::signOutUser() { host_.callVoid("signOutUser", kNoArguments); }

void ExtrasImplAndroid::showAllAchievements() {
    host_.callVoid("showAllAchievements", kNoArguments);
}

void ExtrasImplAndroid::showAllLeaderboards() {
    host_.callVoid("showAllLeaderboards", kNoArguments);
}

void ExtrasImplAndroid::unlockAchievementThis(const std::string& id) {
    host_.callVoid("unlockAchievementThis", kText, {id});
}

void ExtrasImplAndroid::incrementAchievementThis(const std::string& id, int steps) {
    host_.callVoid("incrementAchievementThis", "(Ljava/lang/String;I)V", {id, jint{steps}});
}

void ExtrasImplAndroid::updateLeaderboardThis(const std::string& id, std::int64_t score) {
    // J is Java's 64-bit long, so a score of 3000000000, too large for an int, arrives whole.
    host_.callVoid("updateLeaderboardThis", "(Ljava/lang/String;J)V", {id, jlong{score}});
}

void ExtrasImplAndroid::showShareContent(const std::string& title, const std::string& text,
                                         std::int64_t number) {
    host_.callVoid("showShareContent", "(Ljava/lang/String;Ljava/lang/String;J)V",
                   {title, text, jlong{number}});
}

void ExtrasImplAndroid::openAppStore() { host_.callVoid("openAppStore", kNoArguments); }

void ExtrasImplAndroid::openDeveloperAccount() {
    host_.callVoid("openDeveloperAccount", kNoArguments);
}

void ExtrasImplAndroid::showFBPage() { host_.callVoid("showFBPage", kNoArguments); }

void ExtrasImplAndroid::showTwitterPage() { host_.callVoid("showTwitterPage", kNoArguments); }

bool ExtrasImplAndroid::checkPermission(const std::string& name) {
    // False covers a refusal as well as a method that is missing or threw.
    return host_.callBoolean("checkPermission", "(Ljava/lang/String;)Z", {name}).value_or(false);
}

// Brings no answer back; checkPermission() reads the state.
void ExtrasImplAndroid::requestPermission(const std::string& name) {
    host_.callVoid("requestPermission", kText, {name});
}

// Returns without a picture: a saved one is reported separately as NativeEntry::SetUserAvatar.
void ExtrasImplAndroid::openCamera() { host_.callVoid("openCamera", kNoArguments); }

void ExtrasImplAndroid::openGallery() { host_.callVoid("openGallery", kNoArguments); }

void ExtrasImplAndroid::displayToastMessage(const std::string& text) {
    host_.callVoid("displayToastMessage", kText, {text});
}
