/*
 * Checks that a server allowing two connections per address turns away a third and accepts a new
 * one after a close.
 */
#include "E2eSupport.h"

namespace server::e2e {
namespace {

class AddressLimitsServerTest : public ServerTest {
  protected:
    // The rate of 100 stays clear of the test's own attempts: at most 3 + 50 = 53.
    AddressLimitsServerTest()
        : ServerTest(
              kFastPlay,
              R"("max_connections_per_address": 2, "connections_per_address_per_second": 100)") {}
};

TEST_F(AddressLimitsServerTest, AThirdConnectionFromOneAddressIsTurnedAway) {
    auto first = connect();
    auto second = connect();
    auto third = std::make_unique<WireClient>(server.port(), kCipherKey);
    EXPECT_FALSE(third->connected());
    // A closed one makes room again.
    third.reset();
    first->close();
    std::unique_ptr<WireClient> again;
    // The server may notice the close later than the client, hence the retries.
    for (int attempt = 0; attempt < 50 && !(again && again->connected()); ++attempt) {
        again = std::make_unique<WireClient>(server.port(), kCipherKey);
    }
    EXPECT_TRUE(again && again->connected());
}

}  // namespace
}  // namespace server::e2e
