#pragma once

#include <string>

#include "platform/android/HostClass.h"

namespace platform::android {

// The host activity class, found and given its native methods when the library is loaded.
class HostActivity {
  public:
    // A JVM system property that names the class ("org/quadrazo/game/AppActivity" form); the
    // build setting QUADRAZO_ANDROID_HOST_CLASS otherwise.
    static constexpr const char* kClassNameProperty = "quadrazo.hostClass";
    static const char* defaultClassName();

    // JNI_OnLoad's work: find the class named by the setting, register the five entry points
    // on it and keep it for the bridge. False (logged) when the class or a native is missing.
    static bool bindAtLoad(JNIEnv* env);

    static void bind(HostClass host);
    // Unbound before the library was loaded by a VM.
    static HostClass bound();

  private:
    static std::string configuredClassName(JNIEnv* env);
};

}  // namespace platform::android
