#pragma once

#include <jni.h>

namespace platform::android {

// The social plug-ins on Android go through static methods of the host class, which hands them
// to the Facebook and OneSignal SDKs:
//   facebookLogin(String permissions)                  comma-separated; answers through
//                                                      facebookLoginResult
//   boolean facebookIsLoggedIn()
//   facebookApi(String path, String method, String parameters, String tag)
//                                                      parameters as a JSON object; answers
//                                                      through facebookApiResult
//   String facebookAccessToken()                       null when nobody is logged in
//   pushIdsAvailable()                                 answers through pushIdsResult
// and the SDKs' answers come back through these static natives, on any thread:
//   facebookLoginResult(boolean isLogin, String message)
//   facebookApiResult(String tag, String json)
//   pushIdsResult(String userId, String pushToken)

// Registers the three natives. Each copies its texts and queues the report for the game's main
// thread. False (logged) when the host declares none of them: a host without the plug-ins
// still runs, with every Facebook login a cancelled one.
bool registerSocialEntryPoints(JNIEnv* env, jclass hostClass);

}  // namespace platform::android
