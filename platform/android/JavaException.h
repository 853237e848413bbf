#pragma once

#include <jni.h>

namespace platform::android {

// A Java exception left pending would break the next JNI call: clear it, log what it was (with
// `where` naming the call) and report that there was one.
bool clearPendingException(JNIEnv* env, const char* where);

}  // namespace platform::android
