/*
 * Finds the host class at library load, registers the game's natives on it and keeps it for the
 * rest of the bridge. bindAtLoad() takes the name from configuredClassName() and publishes the
 * class through bind(); callers on any thread then fetch it with bound(). One mutex guards the
 * stored class.
 */
#include "platform/android/HostActivity.h"

#include <mutex>
#include <utility>

#include "platform/android/AndroidSocial.h"
#include "platform/android/JniLog.h"
#include "platform/android/NativeEntryPoints.h"

#ifndef QUADRAZO_ANDROID_HOST_CLASS
#define QUADRAZO_ANDROID_HOST_CLASS "org/quadrazo/game/AppActivity"
#endif

namespace platform::android {

namespace {

// Never destroyed, so a thread still running at exit can lock it.
std::mutex& hostMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

// Kept for the whole process: its global reference must not be released at exit.
HostClass& boundHost() {
    static HostClass* host = new HostClass();
    return *host;
}

}  // namespace

const char* HostActivity::defaultClassName() { return QUADRAZO_ANDROID_HOST_CLASS; }

std::string HostActivity::configuredClassName(JNIEnv* env) {
    const HostClass system = HostClass::find(env, "java/lang/System");
    // An unset property, or a System class that was not found, gives no value and leads to the
    // built-in name.
    auto name = system.callString("getProperty", "(Ljava/lang/String;)Ljava/lang/String;",
                                  {kClassNameProperty});
    if (name && !name->empty()) return *name;
    return defaultClassName();
}

bool HostActivity::bindAtLoad(JNIEnv* env) {
    const std::string name = configuredClassName(env);
    HostClass host = HostClass::find(env, name);
    if (!host.isBound()) {
        logLine("HostActivity::bindAtLoad: no host class %s; the bridge falls back", name.c_str());
        return false;
    }
    // Only these entry points decide the result. Both registrations need `host` before it is moved
    // into bind().
    const bool registered = registerNativeEntryPoints(env, host.get());
    // Optional: a host without the social plug-ins still plays, offline and as a guest.
    registerSocialEntryPoints(env, host.get());
    bind(std::move(host));
    return registered;
}

void HostActivity::bind(HostClass host) {
    std::lock_guard lock(hostMutex());
    boundHost() = std::move(host);
}

// Returns a copy that shares the global reference, so the lock is not held during Java calls and a
// later bind() cannot release a class still in use.
HostClass HostActivity::bound() {
    std::lock_guard lock(hostMutex());
    return boundHost();
}

}  // namespace platform::android
