/*
 * Covers both ends of the service's life with a started two-player match: starting on books with
 * an open pot gives the fees back, and stopping silences requests and timers.
 */
#include <gtest/gtest.h>

#include "MatchDriver.h"

namespace server::testing {
namespace {

TEST(Lifecycle, StartRefundsThePotsAPreviousRunLeftOpen) {
    Harness h;
    Table t = startedTable(h, 2);
    const std::int64_t afterFee = h.store.accounts.at(t.ids[0]).figures.coins;
    // The same books, read by a new run of the server.
    Harness next;
    next.store.accounts = h.store.accounts;
    next.store.pots = h.store.pots;
    // A value that no check expects, so a callback that never ran would show.
    int refunded = -2;
    next.service->start([&](int count) { refunded = count; });
    EXPECT_EQ(refunded, 1);
    EXPECT_EQ(next.store.accounts.at(t.ids[0]).figures.coins, afterFee + 100);
    next.service->start([&](int count) { refunded = count; });
    EXPECT_EQ(refunded, 0) << "once";
}

TEST(Lifecycle, StopFinishesWhatIsInFlightAndTakesNoMoreWork) {
    Harness h;
    Table t = startedTable(h, 2);
    bool stopped = false;
    h.service->stop([&] { stopped = true; });
    h.settle();
    EXPECT_TRUE(stopped);
    // Drops what was sent up to the stop, so an event seen below must have come after it.
    h.clear();
    h.sendText(t.connections[0], "SM", moveData(t, 0, rollMove(0), false));
    h.sendText(t.connections[0], "GUI", R"({"uid":")" + t.ids[0] + R"("})");
    EXPECT_TRUE(h.outbox.events.empty());
    h.advance(std::chrono::minutes(5));
    EXPECT_TRUE(h.outbox.events.empty()) << "no turn clock after the stop";
}

}  // namespace
}  // namespace server::testing
