#pragma once

namespace platform::android {

// The bridge's diagnostic lines, printf style.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform::android
