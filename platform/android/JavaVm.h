#pragma once

#include <jni.h>

namespace platform::android {

// The process's Java VM, handed over when the library is loaded, and each thread's JNIEnv.
class JavaVm {
  public:
    static void set(JavaVM* vm);
    static JavaVM* get();

    // The calling thread's env. A native thread is attached on first use and detached again
    // when it ends. Null when there is no VM or attaching failed.
    static JNIEnv* env();

    // The env only if this thread is already attached; never attaches.
    static JNIEnv* envIfAttached();
};

}  // namespace platform::android
