#include <gtest/gtest.h>

#include "Harness.h"

namespace server::testing {
namespace {

using std::chrono::minutes;

ConnectionId signUpFrom(Harness& h, const std::string& ip, const std::string& device,
                        std::string* id) {
    const ConnectionId c = h.connect(ip);
    h.send(c, "SIGNUP", h.signUpData(device));
    *id = h.must(c, "SIGNUP").text("_id");
    return c;
}

// A photo upload names its account and proves it only by its address. Behind one address
// (a home network, a carrier's NAT) another player must not be able to replace a photo at any
// time; the game's own upload right after its sign-up still counts.
TEST(PhotoProof, AnAddressSharedByAccountsProvesOnlyAFreshSignUp) {
    Harness h;
    const std::string home = "203.0.113.7";
    std::string ann, bob;
    signUpFrom(h, home, "device-ann", &ann);
    EXPECT_TRUE(h.service->signedUpFrom(ann, home));
    EXPECT_FALSE(h.service->signedUpFrom(ann, "198.51.100.1")) << "another address";
    h.advance(minutes(60));
    EXPECT_TRUE(h.service->signedUpFrom(ann, home)) << "alone on its address, at any time";

    const ConnectionId cb = signUpFrom(h, home, "device-bob", &bob);
    EXPECT_TRUE(h.service->signedUpFrom(bob, home)) << "just signed up";
    EXPECT_FALSE(h.service->signedUpFrom(ann, home)) << "the other one on the address";
    h.advance(minutes(3));
    EXPECT_FALSE(h.service->signedUpFrom(bob, home));

    h.disconnect(cb);
    EXPECT_TRUE(h.service->signedUpFrom(ann, home)) << "alone again";
    EXPECT_FALSE(h.service->signedUpFrom(bob, home)) << "not signed up any more";
    EXPECT_FALSE(h.service->signedUpFrom("ffffffffffffffffffffffff", home));
}

}  // namespace
}  // namespace server::testing
