// The C++ half of the JVM test: native methods of quadrazo.bridgetest.BridgeTest that drive the
// bridge from the game's side and the director's virtual clock.
#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "platform/Extras.h"
#include "platform/KeptDeviceId.h"
#include "platform/NativeEvents.h"
#include "platform/SocialPlugins.h"
#include "platform/android/ExtrasImplAndroid.h"
#include "platform/android/HostActivity.h"
#include "platform/android/HostClass.h"
#include "platform/android/JavaString.h"
#include "platform/android/NativeEntryPoints.h"

using platform::NativeEntry;
using platform::NativeEvents;
using platform::android::fromJavaString;
using platform::android::LocalRef;
using platform::android::newJavaString;

namespace {

// One constant serves both as the configured default in testSettings and as the id handed straight
// to ExtrasImplAndroid in runWithHost, so the two ways of making a bridge agree.
constexpr const char* kDefaultId = "DEFAULT-ID-0016X";

platform::BridgeSettings testSettings() {
    platform::BridgeSettings settings;
    settings.defaultDeviceId = kDefaultId;
    return settings;
}

// The four answers of a round, as text: device id, version, the two permission checks.
std::vector<std::string> runOperations(Extras& extras) {
    // A braced list is evaluated left to right, so the id is element 0 and the version element 1;
    // the two permission answers pushed further down become elements 2 and 3.
    std::vector<std::string> results{extras.getUniqueID(), extras.getVersion()};
    extras.doVibrate();
    extras.loadAds(3);
    extras.showAds(3);
    extras.hideAds(1);
    extras.signInUser();
    extras.signOutUser();
    extras.showAllAchievements();
    extras.showAllLeaderboards();
    // The Ü takes two bytes in UTF-8 but one unit in a Java string, so the text has to be
    // converted and not copied byte by byte.
    extras.unlockAchievementThis("first-win Ü");
    extras.incrementAchievementThis("steps", 7);
    // Larger than a 32-bit integer holds (2147483647), so a narrowing anywhere on the way to Java
    // would change the score.
    extras.updateLeaderboardThis("board", 9000000000123);
    // Edge values together: an empty string, a negative number, and an emoji that is four bytes in
    // UTF-8 but a surrogate pair in Java. JNI's modified UTF-8 writes that pair as six bytes, so
    // the two encodings cannot be swapped here.
    extras.showShareContent("", "CODE 😀 42", -5);
    extras.openAppStore();
    extras.openDeveloperAccount();
    extras.showFBPage();
    extras.showTwitterPage();
    results.push_back(extras.checkPermission("Camera") ? "true" : "false");
    results.push_back(extras.checkPermission("Storage") ? "true" : "false");
    extras.requestPermission("Storage");
    extras.openCamera();
    extras.openGallery();
    extras.displayToastMessage("Hello 👋 wörld");
    return results;
}

// Copies the texts into a new String[], in order. The result is a local reference, which the JVM
// drops once the native method that returns it is done; an empty vector gives an array of length
// 0, not null.
jobjectArray toJavaArray(JNIEnv* env, const std::vector<std::string>& texts) {
    LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass.get(), nullptr);
    // A null array means an exception is already pending. Returning at once lets Java see it, as
    // most JNI calls are not allowed in that state.
    if (array == nullptr) return nullptr;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The array holds its own reference to each element, so the local one is needed only until
        // the element is set.
        LocalRef<jstring> text = newJavaString(env, texts[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text.get());
    }
    return array;
}

// What the handlers saw, filled on the main thread and read by the Java side.
struct Deliveries {
    // Held by the handlers, takeDelivered and advance while they use the fields below.
    std::mutex mutex;
    std::vector<std::string> names;
    // The thread that last called advance. Until then it is the default id, which equals no
    // running thread, so a delivery before the first advance is marked as off the main thread.
    std::thread::id mainThread;
};

// Made on first use and never deleted, so a handler that runs late, even while the process exits,
// still finds a live record.
Deliveries& deliveries() {
    static Deliveries* record = new Deliveries();
    return *record;
}

// The reverse of nativeEntryName, by trying each listed entry. The list has to match the one in
// installHandlers: an entry missing here could be installed but not cleared by name.
std::optional<NativeEntry> entryNamed(const std::string& name) {
    for (auto entry :
         {NativeEntry::SetUserAvatar, NativeEntry::ExitGame, NativeEntry::AddCashBagPoint,
          NativeEntry::BtnEnable, NativeEntry::LoadRewardedVideoAds}) {
        if (name == platform::nativeEntryName(entry)) return entry;
    }
    return std::nullopt;
}

// Records the social plug-ins' reports, each marked when it came off the main thread.
class SocialRecorder : public social::FacebookListener, public social::PushListener {
  public:
    void onLogin(bool isLogin, const std::string& message) override {
        add("onLogin(" + std::string(isLogin ? "true" : "false") + "," + message + ")");
    }
    // With the tag "fbID" and the JSON "{}" the report reads "onAPI(fbID,{})".
    void onAPI(const std::string& tag, const std::string& json) override {
        add("onAPI(" + tag + "," + json + ")");
    }
    void onIdsAvailable(const std::string& userId, const std::string& token) override {
        add("onIdsAvailable(" + userId + "," + token + ")");
    }
    // Swapping leaves the recorder empty, so a report is handed out once.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(reports_);
        return taken;
    }

  private:
    // The mark becomes part of the text, so a plain string comparison on the Java side shows it.
    // Reports that arrive before the first advance carry it too.
    void add(std::string report) {
        if (std::this_thread::get_id() != deliveries().mainThread)
            report += " (off the main thread)";
        reports_.push_back(std::move(report));
    }
    std::vector<std::string> reports_;
};

// Never deleted, so the listener pointers that startSocialRoad gives out do not dangle.
SocialRecorder& socialRecorder() {
    static SocialRecorder* recorder = new SocialRecorder();
    return *recorder;
}

}  // namespace

extern "C" {

// The login road as the game walks it: login, "/me", the token, the push ids.
JNIEXPORT jobjectArray JNICALL Java_quadrazo_bridgetest_BridgeTest_startSocialRoad(JNIEnv* env,
                                                                                   jclass) {
    // Both listeners are set before login, so that a report made during the login call is not
    // lost.
    social::facebook().setListener(&socialRecorder());
    social::push().setListener(&socialRecorder());
    social::facebook().login({"public_profile", "user_friends"});
    const bool loggedIn = social::facebook().isLoggedIn();
    // Without a login neither the "/me" request nor the push ids are asked for, and no report of
    // theirs is to be expected. The token is read either way, so the returned array has two
    // elements in both cases.
    if (loggedIn) social::facebook().api("/me", "GET", {{"fields", "id,name"}}, "fbID");
    const std::string token = social::facebook().getAccessToken();
    if (loggedIn) social::push().idsAvailable();
    return toJavaArray(
        env, {std::string("loggedIn=") + (loggedIn ? "true" : "false"), "token=" + token});
}

JNIEXPORT jobjectArray JNICALL Java_quadrazo_bridgetest_BridgeTest_takeSocialReports(JNIEnv* env,
                                                                                     jclass) {
    return toJavaArray(env, socialRecorder().take());
}

// The rounds share one bridge and one native call, so local references the bridge failed to
// release would pile up until the return. The answers of the first round alone go back; with zero
// rounds the array is empty.
JNIEXPORT jobjectArray JNICALL Java_quadrazo_bridgetest_BridgeTest_runAllOperations(JNIEnv* env,
                                                                                    jclass,
                                                                                    jint rounds) {
    auto extras = Extras::create(testSettings());
    std::vector<std::string> first;
    for (jint i = 0; i < rounds; ++i) {
        auto results = runOperations(*extras);
        if (i == 0) first = std::move(results);
    }
    return toJavaArray(env, first);
}

JNIEXPORT jobjectArray JNICALL Java_quadrazo_bridgetest_BridgeTest_runWithHost(JNIEnv* env, jclass,
                                                                               jstring className) {
    // A null class name is looked up as "". The host is not tested with isBound here, so what the
    // bridge makes of an unbound one shows in the answers.
    auto host =
        platform::android::HostClass::find(env, fromJavaString(env, className).value_or(""));
    // The factory moves `host` out, so it can hand it over once, and captures it by reference, so
    // it must run before this function returns.
    auto extras = Extras::createWith(testSettings(), [&host](Extras* owner) {
        return std::make_unique<ExtrasImplAndroid>(owner, std::move(host), kDefaultId);
    });
    return toJavaArray(env, runOperations(*extras));
}

// Two bridges made one after the other over a host without a device id, configured with the id
// every device shares, keeping their files in `folder`: the ids they give.
JNIEXPORT jobjectArray JNICALL Java_quadrazo_bridgetest_BridgeTest_sharedDefaultIds(
    JNIEnv* env, jclass, jstring className, jstring folder) {
    // Set before the first bridge is made, so both find the same folder. The director is a
    // singleton, so the path stays set after this call.
    engine::Director::instance().files().setWritablePath(fromJavaString(env, folder).value_or(""));
    std::vector<std::string> ids;
    // Each bridge is destroyed at the end of its pass. The second can therefore learn the first
    // one's id only from something that outlasts the object, such as a file in `folder`.
    for (int i = 0; i < 2; ++i) {
        auto host =
            platform::android::HostClass::find(env, fromJavaString(env, className).value_or(""));
        platform::BridgeSettings settings;
        settings.defaultDeviceId = platform::kSharedDeviceId;
        auto extras = Extras::createWith(settings, [&host](Extras* owner) {
            return std::make_unique<ExtrasImplAndroid>(owner, std::move(host),
                                                       platform::kSharedDeviceId);
        });
        ids.push_back(extras->getUniqueID());
    }
    return toJavaArray(env, ids);
}

JNIEXPORT jobjectArray JNICALL Java_quadrazo_bridgetest_BridgeTest_runOnNativeThread(JNIEnv* env,
                                                                                     jclass) {
    std::vector<std::string> results;
    // The JVM does not know a thread made by std::thread: it has no JNIEnv until something
    // attaches it. The worker passes none along, so the bridge has to get its own.
    std::thread worker([&results] {
        auto extras = Extras::create(testSettings());
        results.push_back(extras->getUniqueID());
        results.push_back(extras->getVersion());
        extras->displayToastMessage("from a native thread");
    });
    // Joining before the read makes the worker's writes visible here and keeps `results` alive for
    // as long as it is used, so no lock is needed.
    worker.join();
    return toJavaArray(env, results);
}

JNIEXPORT jstring JNICALL Java_quadrazo_bridgetest_BridgeTest_roundTrip(JNIEnv* env, jclass,
                                                                        jstring text) {
    // Java text to UTF-8 and back. A null comes back as the text "<null>", which tells it from an
    // empty string.
    LocalRef<jstring> copy = newJavaString(env, fromJavaString(env, text).value_or("<null>"));
    // `copy` is destroyed on return, so Java gets a second local reference that does not depend on
    // it.
    return static_cast<jstring>(env->NewLocalRef(copy.get()));
}

// An empty string stands for no bound host.
JNIEXPORT jstring JNICALL Java_quadrazo_bridgetest_BridgeTest_boundHostName(JNIEnv* env, jclass) {
    const auto host = platform::android::HostActivity::bound();
    LocalRef<jstring> name = newJavaString(env, host.isBound() ? host.name() : "");
    return static_cast<jstring>(env->NewLocalRef(name.get()));
}

// False means either that the class was not found or that the registration failed; the caller
// cannot tell which.
JNIEXPORT jboolean JNICALL
Java_quadrazo_bridgetest_BridgeTest_registerEntryPointsOn(JNIEnv* env, jclass, jstring className) {
    auto host =
        platform::android::HostClass::find(env, fromJavaString(env, className).value_or(""));
    if (!host.isBound()) return JNI_FALSE;
    return platform::android::registerNativeEntryPoints(env, host.get()) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_quadrazo_bridgetest_BridgeTest_installHandlers(JNIEnv*, jclass) {
    for (auto entry :
         {NativeEntry::SetUserAvatar, NativeEntry::ExitGame, NativeEntry::AddCashBagPoint,
          NativeEntry::BtnEnable, NativeEntry::LoadRewardedVideoAds}) {
        // `entry` is captured by value because the handler outlives the loop. It runs on whatever
        // thread makes the delivery, hence the lock and the mark.
        NativeEvents::instance().setHandler(entry, [entry] {
            auto& record = deliveries();
            std::lock_guard lock(record.mutex);
            std::string name = platform::nativeEntryName(entry);
            if (std::this_thread::get_id() != record.mainThread) name += " (off the main thread)";
            record.names.push_back(std::move(name));
        });
    }
}

// An unknown or null name clears nothing and reports nothing.
JNIEXPORT void JNICALL Java_quadrazo_bridgetest_BridgeTest_clearHandler(JNIEnv* env, jclass,
                                                                        jstring entryName) {
    if (auto entry = entryNamed(fromJavaString(env, entryName).value_or("")))
        NativeEvents::instance().clearHandler(*entry);
}

JNIEXPORT jobjectArray JNICALL Java_quadrazo_bridgetest_BridgeTest_takeDelivered(JNIEnv* env,
                                                                                 jclass) {
    std::vector<std::string> names;
    {
        // The names are swapped out under the lock and turned into a Java array after it is
        // released, so no handler waits on JNI calls.
        auto& record = deliveries();
        std::lock_guard lock(record.mutex);
        names.swap(record.names);
    }
    return toJavaArray(env, names);
}

JNIEXPORT void JNICALL Java_quadrazo_bridgetest_BridgeTest_advance(JNIEnv*, jclass,
                                                                   jdouble seconds) {
    {
        // Whoever calls advance counts as the main thread from here on. The block releases the
        // mutex before the director runs: a handler called from inside advance locks the same
        // mutex and would otherwise deadlock.
        auto& record = deliveries();
        std::lock_guard lock(record.mutex);
        record.mainThread = std::this_thread::get_id();
    }
    engine::Director::instance().advance(seconds);
}

}  // extern "C"
