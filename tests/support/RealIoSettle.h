#pragma once

#include <functional>

namespace engine {
class Director;
}

namespace quadrazo::test {

// Waits, bounded by the event limit, until every real transfer and connection of the game has
// reached its outcome (replies in, refusals known, sent frames written), so that outcomes land
// at a virtual time the test controls instead of whenever the machine gets to them. Requests a
// test server holds on purpose (HeldReply, HeldConnection) do not count. `alsoSettled` adds a test
// bed's own ends, such as a fake server having read what the game wrote. A wait that runs out fails
// the test once and returns false.
bool settleRealIo(engine::Director& director, const std::function<bool()>& alsoSettled = {});

}  // namespace quadrazo::test
