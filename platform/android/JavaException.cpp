/*
 * Clears a pending Java exception and logs its toString() text. The exception object is fetched
 * first, then cleared, and only then described, because describing it needs JNI calls that are not
 * permitted while one is pending. Describing can itself throw, so each of its steps clears a new
 * exception and falls back to a fixed text.
 */
#include "platform/android/JavaException.h"

#include <string>

#include "platform/android/JavaString.h"
#include "platform/android/JniLog.h"
#include "platform/android/LocalRef.h"

namespace platform::android {

namespace {

// "java.lang.RuntimeException: message", or a placeholder when even that fails.
std::string describe(JNIEnv* env, jthrowable exception) {
    const std::string unknown = "an exception that cannot be described";
    LocalRef<jclass> type(env, env->GetObjectClass(exception));
    jmethodID toString = env->GetMethodID(type.get(), "toString", "()Ljava/lang/String;");
    if (env->ExceptionCheck() || toString == nullptr) {
        env->ExceptionClear();
        return unknown;
    }
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(exception, toString)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return unknown;
    }
    const jsize length = text ? env->GetStringLength(text.get()) : 0;
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    // Copied here directly instead of through fromJavaString, which reports its failures by way of
    // clearPendingException and could lead back into this function.
    if (text) env->GetStringRegion(text.get(), 0, length, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return unknown;
    }
    return utf16ToUtf8(units);
}

}  // namespace

bool clearPendingException(JNIEnv* env, const char* where) {
    if (!env->ExceptionCheck()) return false;
    // Must come before ExceptionClear, after which the VM no longer hands the exception out.
    LocalRef<jthrowable> exception(env, env->ExceptionOccurred());
    env->ExceptionClear();
    const std::string text = exception ? describe(env, exception.get()) : "unknown";
    logLine("%s: Java exception cleared: %s", where, text.c_str());
    return true;
}

}  // namespace platform::android
