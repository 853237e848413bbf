/*
 * Polls the game's HTTP and Socket.IO clients on the calling thread until nothing but deliberately
 * held work is pending, or fails the test at the deadline.
 */
#include "RealIoSettle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EventWait.h"
#include "HeldReply.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/net/SocketIO.h"

namespace quadrazo::test {

bool settleRealIo(engine::Director& director, const std::function<bool()>& alsoSettled) {
    engine::HttpClient& http = director.http();
    engine::SocketIO& socketIO = director.socketIO();
    const auto end = std::chrono::steady_clock::now() + kEventWaitLimit;
    for (;;) {
        http.progress();
        const auto held = static_cast<std::size_t>(HeldReply::holding().load());
        // Held requests still count as in flight: with two held, two in flight is settled and
        // three is not.
        const bool transfersDone = http.inFlight() <= held;
        const auto heldConnections = static_cast<std::size_t>(HeldConnection::holding().load());
        // The test bed's own condition is asked only once transfers and connections have settled.
        if (transfersDone && socketIO.settlingCount() <= heldConnections &&
            (!alsoSettled || alsoSettled()))
            return true;
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "real I/O did not reach its outcome within " << kEventWaitLimit.count()
                          << " s: " << http.inFlight() << " transfers in flight (" << held
                          << " held), " << socketIO.settlingCount() << " connections settling";
            return false;
        }
        if (!transfersDone) {
            http.waitForActivity(std::chrono::milliseconds(1));
        } else {
            // With no transfer to wait on, a short sleep keeps the loop from spinning while
            // sockets or the test bed finish.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
}

}  // namespace quadrazo::test
