/*
 * Forwards the format and its arguments to SDL's application log category at info priority.
 */
#include "platform/android/JniLog.h"

#include <SDL_log.h>

#include <cstdarg>

namespace platform::android {

void logLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    SDL_LogMessageV(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, format, args);
    va_end(args);
}

}  // namespace platform::android
