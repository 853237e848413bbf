/*
 * Holds the process's VM pointer and gets a JNIEnv for the calling thread. A thread the VM already
 * knows gets its existing env, and another is attached and marked for detaching when it ends.
 * Until set has run, both env lookups return null.
 */
#include "platform/android/JavaVm.h"

#include <atomic>

#include "platform/android/JniLog.h"

namespace platform::android {

namespace {

// Atomic because one thread stores it while others may be reading.
std::atomic<JavaVM*> theVm{nullptr};

// Detaches a thread that we attached when it ends; threads the VM started stay attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};

thread_local AttachedThread attachedThread;

}  // namespace

void JavaVm::set(JavaVM* vm) { theVm.store(vm); }

JavaVM* JavaVm::get() { return theVm.load(); }

JNIEnv* JavaVm::envIfAttached() {
    JavaVM* vm = get();
    if (vm == nullptr) return nullptr;
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

JNIEnv* JavaVm::env() {
    if (JNIEnv* env = envIfAttached()) return env;
    JavaVM* vm = get();
    if (vm == nullptr) return nullptr;
    JNIEnv* env = nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("quadrazo-native"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, other JDK headers as void**.
    const jint result = vm->AttachCurrentThread(&env, &args);
#else
    const jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (result != JNI_OK) {
        logLine("JavaVm::env: AttachCurrentThread failed = %d", static_cast<int>(result));
        return nullptr;
    }
    // Marked only after our own attach, so a thread that was attached elsewhere is not detached
    // here.
    attachedThread.vm = vm;
    return env;
}

}  // namespace platform::android
