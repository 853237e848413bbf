#pragma once

namespace engine {

// Back is Escape on desktop and the back button on Android.
enum class KeyCode { Unknown, Back, Backspace, Enter };

}  // namespace engine
