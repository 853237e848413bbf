#include <gtest/gtest.h>

#include "server/transport/AddressLimits.h"

namespace server {
namespace {

using namespace std::chrono_literals;

TEST(AddressLimitsTest, BoundsOpenConnectionsAndTheirRatePerAddress) {
    AddressLimits limits(2, 1.0, 3.0);
    const auto t0 = AddressLimits::Clock::time_point{} + 1h;
    EXPECT_TRUE(limits.admit("10.0.0.1", t0));
    EXPECT_TRUE(limits.admit("10.0.0.1", t0));
    EXPECT_FALSE(limits.admit("10.0.0.1", t0));  // two open already
    EXPECT_TRUE(limits.admit("10.0.0.2", t0));   // another address is its own
    limits.release("10.0.0.1");
    EXPECT_TRUE(limits.admit("10.0.0.1", t0));  // the third of the burst
    limits.release("10.0.0.1");
    EXPECT_FALSE(limits.admit("10.0.0.1", t0));  // room, but the burst is spent
    EXPECT_FALSE(limits.admit("10.0.0.1", t0 + 500ms));
    EXPECT_TRUE(limits.admit("10.0.0.1", t0 + 1s));
    limits.release("10.0.0.9");  // never admitted: nothing changes
}

TEST(AddressLimitsTest, ZeroTurnsEachBoundOff) {
    AddressLimits open(0, 0, 1);
    const auto t0 = AddressLimits::Clock::time_point{} + 1h;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(open.admit("10.0.0.1", t0));
    AddressLimits rateOnly(0, 1.0, 2.0);
    EXPECT_TRUE(rateOnly.admit("10.0.0.1", t0));
    EXPECT_TRUE(rateOnly.admit("10.0.0.1", t0));
    EXPECT_FALSE(rateOnly.admit("10.0.0.1", t0));
}

}  // namespace
}  // namespace server
