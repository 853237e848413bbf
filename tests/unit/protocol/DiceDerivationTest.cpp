#include <gtest/gtest.h>

#include <vector>

#include "protocol/DiceDerivation.h"

namespace {

protocol::DiceSeed counting() {
    protocol::DiceSeed seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<unsigned char>(i);
    return seed;
}

protocol::DiceSeed allOnes() {
    protocol::DiceSeed seed{};
    seed.fill(0xff);
    return seed;
}

// Worked out apart from this code (a few lines of HMAC-SHA256 in another language), so a change
// of the derivation anywhere shows here first: every verifier out there would reject it.
TEST(DiceDerivation, FixedVectors) {
    struct Case {
        protocol::DiceSeed seed;
        std::string matchId;
        std::array<std::string, 4> devices;
        std::vector<int> first12;
        int millionth;
    };
    const std::vector<Case> cases = {
        {counting(),
         "0123456789abcdef01234567",
         {"", "", "", ""},
         {1, 1, 1, 2, 6, 4, 5, 5, 6, 3, 5, 6},
         6},
        {counting(),
         "0123456789abcdef01234567",
         {"a1b2", "", "c3d4e5", ""},
         {1, 6, 1, 1, 2, 3, 3, 3, 4, 1, 1, 3},
         4},
        {allOnes(),
         "ffffffffffffffffffffffff",
         {std::string(64, '0'), std::string(64, '1'), std::string(64, '2'), std::string(64, '3')},
         {2, 5, 1, 4, 3, 2, 6, 1, 2, 4, 4, 6},
         1},
    };
    for (const Case& c : cases) {
        protocol::DiceInputs inputs{c.seed, c.matchId, c.devices};
        std::vector<int> rolls;
        for (std::uint64_t i = 0; i < 12; ++i) rolls.push_back(protocol::deriveRoll(inputs, i));
        EXPECT_EQ(rolls, c.first12) << c.matchId << " " << c.devices[0];
        EXPECT_EQ(protocol::deriveRoll(inputs, 1000000), c.millionth);
    }
}

TEST(DiceDerivation, CommitmentIsTheSeedsSha256) {
    EXPECT_EQ(protocol::diceCommitment(counting()),
              "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd");
    EXPECT_EQ(protocol::diceCommitment(allOnes()),
              "af9613760f72635fbdb44a5a0a63c39f12af30f950a6ee5c971be188e89c4051");
}

// A modulo mapping of whole bytes would favour 1..4 by 1.6 %: over a million rolls that alone is
// a chi-square near 100. 25.7 is the 0.01 % bound for five degrees of freedom; the inputs are
// fixed, so the figure never changes from run to run.
TEST(DiceDerivation, AMillionRollsAreUniform) {
    protocol::DiceInputs inputs{allOnes(), "5f3c0a9e1b2d4c6e8f0a1b2c", {"beef", "", "", "cafe"}};
    constexpr int kRolls = 1000000;
    std::array<int, 7> counts{};
    for (int i = 0; i < kRolls; ++i) {
        const int roll = protocol::deriveRoll(inputs, static_cast<std::uint64_t>(i));
        ASSERT_GE(roll, 1);
        ASSERT_LE(roll, 6);
        ++counts[static_cast<std::size_t>(roll)];
    }
    const double expected = kRolls / 6.0;
    double chiSquare = 0;
    for (int face = 1; face <= 6; ++face) {
        const double off = counts[static_cast<std::size_t>(face)] - expected;
        chiSquare += off * off / expected;
    }
    EXPECT_LT(chiSquare, 25.7);
}

TEST(DiceDerivation, EveryInputChangesTheRolls) {
    const protocol::DiceInputs base{counting(), "0123456789abcdef01234567", {"aa", "", "", ""}};
    auto first32 = [](const protocol::DiceInputs& inputs) {
        std::vector<int> rolls;
        for (std::uint64_t i = 0; i < 32; ++i) rolls.push_back(protocol::deriveRoll(inputs, i));
        return rolls;
    };
    protocol::DiceInputs otherSeed = base;
    otherSeed.serverSeed[31] ^= 1;
    protocol::DiceInputs otherMatch = base;
    otherMatch.matchId[0] = '1';
    protocol::DiceInputs otherDevice = base;
    otherDevice.deviceSeeds[0] = "ab";
    // The same text in another seat is another input too.
    protocol::DiceInputs otherSeat = base;
    otherSeat.deviceSeeds = {"", "aa", "", ""};
    for (const auto* changed : {&otherSeed, &otherMatch, &otherDevice, &otherSeat}) {
        EXPECT_NE(first32(*changed), first32(base));
    }
}

TEST(DiceDerivation, SeedsAndDeviceSeedsAreChecked) {
    EXPECT_TRUE(protocol::validDeviceSeed(""));
    EXPECT_TRUE(protocol::validDeviceSeed(std::string(64, 'f')));
    EXPECT_FALSE(protocol::validDeviceSeed(std::string(65, 'f')));
    EXPECT_FALSE(protocol::validDeviceSeed("ABCD"));
    EXPECT_FALSE(protocol::validDeviceSeed("a|b"));

    const std::string hex = protocol::toHex(counting().data(), counting().size());
    EXPECT_EQ(protocol::seedFromHex(hex), counting());
    EXPECT_EQ(protocol::seedFromHex("FF" + std::string(62, 'f')), allOnes());
    EXPECT_FALSE(protocol::seedFromHex(hex.substr(2)));
    EXPECT_FALSE(protocol::seedFromHex("zz" + hex.substr(2)));
}

}  // namespace
