#pragma once

#include <jni.h>

namespace platform::android {

// Registers setUserAvatar, exitGame, addCashBagPoint, btnEnable and loadRewardedVideoAds
// ("()V", static) on the host class. Each only queues its report for the main thread
// (platform::NativeEvents) and returns at once. False (logged, exception cleared) when the
// class lacks one of them.
bool registerNativeEntryPoints(JNIEnv* env, jclass hostClass);

}  // namespace platform::android
