#include "platform/android/NativeEntryPoints.h"

#include "platform/NativeEvents.h"
#include "platform/android/JniLog.h"

namespace platform::android {

namespace {

// Called on the host's threads: nothing of the game is touched here.
template <NativeEntry entry>
void JNICALL report(JNIEnv*, jclass) {
    NativeEvents::post(entry);
}

}  // namespace

bool registerNativeEntryPoints(JNIEnv* env, jclass hostClass) {
    static const JNINativeMethod methods[] = {
        {const_cast<char*>("setUserAvatar"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&report<NativeEntry::SetUserAvatar>)},
        {const_cast<char*>("exitGame"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&report<NativeEntry::ExitGame>)},
        {const_cast<char*>("addCashBagPoint"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&report<NativeEntry::AddCashBagPoint>)},
        {const_cast<char*>("btnEnable"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&report<NativeEntry::BtnEnable>)},
        {const_cast<char*>("loadRewardedVideoAds"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&report<NativeEntry::LoadRewardedVideoAds>)},
    };
    // One at a time, so that a host lacking one entry point still gets the others.
    bool all = true;
    for (const JNINativeMethod& method : methods) {
        const jint result = env->RegisterNatives(hostClass, &method, 1);
        if (result != JNI_OK || env->ExceptionCheck()) {
            env->ExceptionClear();  // NoSuchMethodError: said in one line below
            logLine("registerNativeEntryPoints: %s()V not declared native on the host",
                    method.name);
            all = false;
        }
    }
    return all;
}

}  // namespace platform::android
