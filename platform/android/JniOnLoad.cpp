#include <jni.h>

#include "platform/android/HostActivity.h"
#include "platform/android/JavaVm.h"

// The VM calls this when it loads the game's library: keep the VM and tie the bridge to the
// host activity while this thread's class loader can still see the app's classes.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    platform::android::JavaVm::set(vm);
    platform::android::HostActivity::bindAtLoad(static_cast<JNIEnv*>(env));
    return JNI_VERSION_1_6;
}
