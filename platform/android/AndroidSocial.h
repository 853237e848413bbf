#pragma once

#include <jni.h>

namespace platform::android {

// Registers the social plug-ins' reports on the host class ("facebookLoginResult",
// "facebookApiResult", "pushIdsResult"; static natives). Each copies its texts and queues the
// report for the game's main thread. False (logged) when the host declares none of them: a host
// without the plug-ins still runs, with every Facebook login a cancelled one.
bool registerSocialEntryPoints(JNIEnv* env, jclass hostClass);

}  // namespace platform::android
