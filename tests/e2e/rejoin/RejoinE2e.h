#pragma once

#include <string>

#include "GameE2e.h"

namespace rejoin::e2e {

using game::e2e::GameProcess;

// A match record a device wrote (record-match), with the two lines every check reads.
struct MatchRecord {
    std::string record;
    std::string winner;  // the winning seat
    std::string local;   // this device's seat
};

// Two headless games at a public table whose server holds a dropped seat for `graceMs` and
// gives each turn `turnMs`; what every rejoin test checks at the end.
class RejoinTest : public game::e2e::GameTest {
  protected:
    RejoinTest(int graceMs, int turnMs);

    // The game process goes at once, as a SIGKILL takes it: no sign-out, no closed socket.
    void kill(GameProcess& game);

    // Waits (bounded) until the server's log holds the line's text, e.g. "<id> is back".
    bool serverLogged(const std::string& text) const;

    MatchRecord resultOf(GameProcess& game, const std::string& file = "result.txt") const;

    // Both players paid one fee of the match, the winner got the pot once, and no coin was
    // made or lost: the server's SQLite file as an operator reads it.
    void expectPaidOut(const std::string& winnerId, const std::string& loserId);
};

// The start menu's online login of a copy of the game started again: the guest button.
std::string signInAgain();
// Plays the local seat to the end, records the match and stays until the test lets it leave
// (leaveOnceAllRecorded with "result.txt"), so that no record sees the other player leave.
std::string playToTheEnd(GameProcess& game);

}  // namespace rejoin::e2e
