#pragma once

#include <utility>

namespace online {

// Calls a listener slot through a copy: a listener may empty or replace its own slot while it
// runs (a scene does so when it hands over to the next one).
template <class Slot, class... Args>
void callSlot(const Slot& slot, Args&&... args) {
    if (!slot) return;
    Slot running = slot;
    running(std::forward<Args>(args)...);
}

}  // namespace online
