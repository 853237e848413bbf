#include <gtest/gtest.h>

#include <array>
#include <string>

#include "GameE2e.h"

namespace {

using namespace std::chrono_literals;
using namespace game::e2e;

class e2e_gameChat : public GameTest {};

std::string sendPublic(const std::string& text) {
    return "tap-node hudMessage\ntap-node publicChat\ntype " + text + "\nkey enter\n";
}

std::string sendPrivate(int toSeat, const std::string& text) {
    return "tap-node avatar" + std::to_string(toSeat) + "\ntap-node privateChat\ntype " + text +
           "\nkey enter\n";
}

// The bubble beside seat `seat`'s avatar on this device comes to read `text`.
std::string awaitBubble(int seat, const std::string& text) {
    return "await-label chatText" + std::to_string(seat) + " " + text + " 120\n";
}

// Three players at one table: a public message reaches all three, sender included; a private
// one reaches its receiver and its sender only. The third device proves the second by order:
// the receiver answers in public only after the private message came, so when the answer
// reaches the third device the private one would already have shown there.
TEST_F(e2e_gameChat, PublicMessagesReachTheRoomAndAPrivateOneOnlyItsReceiver) {
    std::array<GameProcess*, 3> devices{};
    for (int i = 0; i < 3; ++i) {
        GameProcess& player = game("player" + std::to_string(i));
        ASSERT_TRUE(player.start(runningMatch(3) + recordMatch(player, "seat.txt") +
                                 awaitScript(player, "chat.txt") + recordMatch(player, "done.txt") +
                                 awaitScript(player, "leave.txt")));
        devices[i] = &player;
    }
    // Which device took which seat is the server's choice; the scripts follow it.
    std::array<GameProcess*, 3> bySeat{};
    for (GameProcess* device : devices) {
        const std::string record = awaitFile(*device, "seat.txt");
        ASSERT_FALSE(record.empty()) << device->output();
        EXPECT_EQ(recordValue(record, "computers"), "0") << record;
        const int seat = std::stoi(recordValue(record, "local"));
        ASSERT_TRUE(seat >= 0 && seat < 3) << record;
        ASSERT_EQ(bySeat[seat], nullptr) << "two devices in seat " << seat;
        bySeat[seat] = device;
    }
    GameProcess& sender = *bySeat[0];
    GameProcess& receiver = *bySeat[1];
    GameProcess& third = *bySeat[2];

    handScript(sender, "chat.txt",
               sendPublic("hello all") + awaitBubble(0, "HELLO ALL") +
                   sendPrivate(1, "for you only") +
                   // Its own private message shows once the server has taken it.
                   awaitBubble(0, "FOR YOU ONLY") + awaitBubble(1, "GOT IT"));
    handScript(receiver, "chat.txt",
               awaitBubble(0, "HELLO ALL") + awaitBubble(0, "FOR YOU ONLY") + sendPublic("got it") +
                   awaitBubble(1, "GOT IT"));
    handScript(third, "chat.txt",
               awaitBubble(0, "HELLO ALL") + awaitBubble(1, "GOT IT") +
                   "expect-label chatText0 HELLO ALL\n");

    // Nobody leaves before everybody has seen what it waited for.
    for (GameProcess* device : devices)
        EXPECT_FALSE(awaitFile(*device, "done.txt").empty()) << device->output();
    for (GameProcess* device : devices) handScript(*device, "leave.txt", "");
    for (GameProcess* device : devices) expectEnded(*device, 120s);
}

}  // namespace
