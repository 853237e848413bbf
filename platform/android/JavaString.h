#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/android/LocalRef.h"

namespace platform::android {

// Game text is UTF-8; Java strings are UTF-16. JNI's own "UTF" calls take modified UTF-8,
// which rejects characters outside the basic plane (emoji in names and chat), so the texts
// go through UTF-16 here. Malformed bytes become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// A new local Java string; empty (with any exception cleared) when the VM cannot make one.
LocalRef<jstring> newJavaString(JNIEnv* env, std::string_view text);

// The text of a Java string; no value for null.
std::optional<std::string> fromJavaString(JNIEnv* env, jstring text);

}  // namespace platform::android
