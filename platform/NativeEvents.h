#pragma once

#include <array>
#include <cstddef>
#include <functional>

namespace platform {

// The host's reports to the game, one per native entry point.
enum class NativeEntry {
    SetUserAvatar,         // a camera or gallery picture was saved as the avatar file
    ExitGame,              // the user asked to quit
    AddCashBagPoint,       // a rewarded video was watched to its end
    BtnEnable,             // a rewarded video is ready
    LoadRewardedVideoAds,  // the host started loading the next video
};

inline constexpr std::size_t kNativeEntryCount = 5;

// The entry point's name as the host declares it ("setUserAvatar", ...).
const char* nativeEntryName(NativeEntry entry);

// Where the host's reports land. The game fills one handler per entry at start-up; each
// handler reaches its live scene (and does nothing when the scene is gone). Handlers are set
// and run on the main thread only; post() is the one call other threads may make.
class NativeEvents {
  public:
    using Handler = std::function<void()>;

    static NativeEvents& instance();

    // An empty handler clears the slot.
    void setHandler(NativeEntry entry, Handler handler);
    void clearHandler(NativeEntry entry) { setHandler(entry, nullptr); }
    void clearAll();
    bool hasHandler(NativeEntry entry) const;

    // Any thread: queues the report on the director's main-thread queue. The handler is looked
    // up when the queue runs, so a slot emptied in between is simply skipped.
    static void post(NativeEntry entry);

  private:
    NativeEvents() = default;
    void dispatch(NativeEntry entry);

    std::array<Handler, kNativeEntryCount> handlers_;
};

}  // namespace platform
