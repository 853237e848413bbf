// The Facebook and push plug-ins of the Android host, reached through static methods of the
// host activity class; their answers come back through natives on the host's threads.
#include "platform/android/AndroidSocial.h"

#include <picojson.h>

#include <string>
#include <utility>

#include "engine/core/Director.h"
#include "platform/SocialPlugins.h"
#include "platform/android/HostActivity.h"
#include "platform/android/JavaString.h"
#include "platform/android/JniLog.h"

namespace social {
namespace {

// Set and read on the main thread only.
FacebookListener* facebookListener = nullptr;
PushListener* pushListener = nullptr;

// Holds no state: the listener sits in a file-level pointer because the natives below are plain
// functions with no plug-in object to ask. Each call fetches the bound host anew, so a later
// bind() takes effect at once.
class AndroidFacebook : public FacebookPlugin {
  public:
    // Queued reports read this pointer when they run, so one queued before a change goes to the
    // new listener, or to nobody after null.
    void setListener(FacebookListener* listener) override { facebookListener = listener; }
    void init(const FacebookSettings&) override {}
    bool isLoggedIn() override {
        // A missing method or a thrown exception gives no value and counts as not logged in.
        return platform::android::HostActivity::bound()
            .callBoolean("facebookIsLoggedIn", "()Z")
            .value_or(false);
    }
    void login(const std::vector<std::string>& permissions) override {
        std::string list;
        // Two permissions "a" and "b" become "a,b"; an empty list sends an empty text.
        for (const std::string& permission : permissions)
            list += (list.empty() ? "" : ",") + permission;
        // True means only that the host method ran without throwing; the login's outcome comes
        // later through facebookLoginResult.
        if (platform::android::HostActivity::bound().callVoid(
                "facebookLogin", "(Ljava/lang/String;)V", {std::string_view(list)}))
            return;
        // No plug-in to ask: the login ends as a cancelled one, as the SDK's would.
        engine::Director::instance().runOnMainThread([] {
            // Queued rather than called directly, so login() has returned before onLogin arrives,
            // and checked here because the listener may be gone by then.
            if (facebookListener != nullptr)
                facebookListener->onLogin(false, "no Facebook plug-in");
        });
    }
    void api(const std::string& path, const std::string& method,
             const std::map<std::string, std::string>& parameters,
             const std::string& tag) override {
        picojson::object fields;
        // Every value goes in as a JSON string, numbers too: limit = "10" becomes {"limit":"10"}.
        // No parameters give {}.
        for (const auto& [name, value] : parameters) fields[name] = picojson::value(value);
        const std::string json = picojson::value(fields).serialize();
        platform::android::HostActivity::bound().callVoid(
            "facebookApi",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
            {std::string_view(path), std::string_view(method), std::string_view(json),
             std::string_view(tag)});
    }
    // A null token, a missing method and a thrown exception all come out as the empty text.
    std::string getAccessToken() override {
        return platform::android::HostActivity::bound()
            .callString("facebookAccessToken", "()Ljava/lang/String;")
            .value_or("");
    }
};

class AndroidPush : public PushPlugin {
  public:
    void setListener(PushListener* listener) override { pushListener = listener; }
    void init() override {}
    void idsAvailable() override {
        platform::android::HostActivity::bound().callVoid("pushIdsAvailable", "()V");
    }
};

// Turns a null Java string into an empty text. Call it on the native's own thread and before it
// returns, since `env` and the string reference are valid only there.
std::string textOf(JNIEnv* env, jstring text) {
    return platform::android::fromJavaString(env, text).value_or("");
}

// The natives run on the host's threads: they copy their texts and queue the rest.
void JNICALL facebookLoginResult(JNIEnv* env, jclass, jboolean isLogin, jstring message) {
    // The captures are filled here, on the host's thread; only the lambda's body waits for the
    // main thread. It therefore carries std::string copies and no JNI reference.
    engine::Director::instance().runOnMainThread(
        [isLogin = isLogin == JNI_TRUE, message = textOf(env, message)] {
            if (facebookListener != nullptr) facebookListener->onLogin(isLogin, message);
        });
}

// `tag` is the one handed to api(), returned by the host so that the listener can match the answer
// to its request.
void JNICALL facebookApiResult(JNIEnv* env, jclass, jstring tag, jstring json) {
    engine::Director::instance().runOnMainThread(
        [tag = textOf(env, tag), json = textOf(env, json)] {
            if (facebookListener != nullptr) facebookListener->onAPI(tag, json);
        });
}

// An id the host passes as null reaches the listener as an empty text.
void JNICALL pushIdsResult(JNIEnv* env, jclass, jstring userId, jstring pushToken) {
    engine::Director::instance().runOnMainThread(
        [userId = textOf(env, userId), pushToken = textOf(env, pushToken)] {
            if (pushListener != nullptr) pushListener->onIdsAvailable(userId, pushToken);
        });
}

}  // namespace

// The caller owns the object, but all instances would share the one listener pointer above.
std::unique_ptr<FacebookPlugin> createFacebookPlugin() {
    return std::make_unique<AndroidFacebook>();
}

std::unique_ptr<PushPlugin> createPushPlugin() { return std::make_unique<AndroidPush>(); }

}  // namespace social

namespace platform::android {

bool registerSocialEntryPoints(JNIEnv* env, jclass hostClass) {
    // Each descriptor must match its function's parameters after the env and class: "(Z", then a
    // String, stands for jboolean and jstring. The casts to void* keep the compiler from noticing
    // a mismatch.
    static const JNINativeMethod methods[] = {
        {const_cast<char*>("facebookLoginResult"), const_cast<char*>("(ZLjava/lang/String;)V"),
         reinterpret_cast<void*>(&social::facebookLoginResult)},
        {const_cast<char*>("facebookApiResult"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&social::facebookApiResult)},
        {const_cast<char*>("pushIdsResult"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&social::pushIdsResult)},
    };
    bool any = false;
    for (const JNINativeMethod& method : methods) {
        // Registered one by one, so a native the host does not declare leaves the others in place.
        // With only pushIdsResult declared, two lines are logged and the result is still true.
        if (env->RegisterNatives(hostClass, &method, 1) == JNI_OK && !env->ExceptionCheck()) {
            any = true;
            continue;
        }
        // The pending NoSuchMethodError must go before the next RegisterNatives call.
        env->ExceptionClear();
        logLine("registerSocialEntryPoints: %s%s not declared native on the host", method.name,
                method.signature);
    }
    return any;
}

}  // namespace platform::android
