#include "platform/NativeEvents.h"

#include <utility>

#include "engine/core/Director.h"

namespace platform {

const char* nativeEntryName(NativeEntry entry) {
    switch (entry) {
        case NativeEntry::SetUserAvatar:
            return "setUserAvatar";
        case NativeEntry::ExitGame:
            return "exitGame";
        case NativeEntry::AddCashBagPoint:
            return "addCashBagPoint";
        case NativeEntry::BtnEnable:
            return "btnEnable";
        case NativeEntry::LoadRewardedVideoAds:
            return "loadRewardedVideoAds";
    }
    return "unknown";
}

NativeEvents& NativeEvents::instance() {
    // Never destroyed: a host thread may still post while the process winds down.
    static NativeEvents* events = new NativeEvents();
    return *events;
}

void NativeEvents::setHandler(NativeEntry entry, Handler handler) {
    handlers_[static_cast<std::size_t>(entry)] = std::move(handler);
}

void NativeEvents::clearAll() {
    for (auto& handler : handlers_) handler = nullptr;
}

bool NativeEvents::hasHandler(NativeEntry entry) const {
    return static_cast<bool>(handlers_[static_cast<std::size_t>(entry)]);
}

void NativeEvents::post(NativeEntry entry) {
    engine::Director::instance().runOnMainThread([entry] { instance().dispatch(entry); });
}

void NativeEvents::dispatch(NativeEntry entry) {
    // A copy, so that a handler may clear or replace its own slot while it runs.
    Handler handler = handlers_[static_cast<std::size_t>(entry)];
    if (handler) handler();
}

}  // namespace platform
