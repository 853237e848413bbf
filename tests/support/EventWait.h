#pragma once

#include <chrono>

namespace quadrazo::test {

// How long a test waits on the real clock for something that is bound to happen (a reply, a
// thread's work, a child process). Only a hang ever reaches it, so it is generous: a machine
// busy building must never fail a test that would pass.
inline constexpr std::chrono::seconds kEventWaitLimit{120};

}  // namespace quadrazo::test
