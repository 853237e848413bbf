#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "protocol/Envelope.h"
#include "protocol/SocketIoPacket.h"
#include "protocol/Xxtea.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

struct Tally {
    int events = 0;
    int packets = 0;
    int envelopes = 0;
};

// What decodes must come back unchanged through our own encoding; checked here as well as in
// the entry point, so that a failure names the input instead of only aborting.
void checkRoundTrips(const std::string& input, Tally& tally) {
    constexpr std::size_t kLimit = 64 * 1024;
    constexpr std::string_view kKey = "fuzzKey_16_bytes";
    if (const auto event = protocol::decodeEvent(input, kLimit);
        event && event->textArgument && event->nsp == "/" && !event->ackId) {
        ++tally.events;
        const auto again =
            protocol::decodeEvent(protocol::encodeEvent(event->name, *event->textArgument), -1);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->name, event->name);
        EXPECT_EQ(again->textArgument, event->textArgument);
    }
    if (const auto packet = protocol::decodeSocketIoPacket(input, kLimit)) {
        ++tally.packets;
        const auto again =
            protocol::decodeSocketIoPacket(protocol::encodeSocketIoPacket(*packet), -1);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->type, packet->type);
        EXPECT_EQ(again->nsp, packet->nsp);
        EXPECT_EQ(again->ackId, packet->ackId);
        EXPECT_EQ(again->data, packet->data);
    }
    if (const auto opened = protocol::openEnvelope(input, kKey)) {
        ++tally.envelopes;
        EXPECT_EQ(protocol::openEnvelope(protocol::sealEnvelope(*opened, kKey), kKey), opened);
    }
    if (const auto plain = protocol::xxteaDecrypt(input, kKey); plain && !plain->empty()) {
        EXPECT_EQ(protocol::xxteaDecrypt(protocol::xxteaEncrypt(*plain, kKey), kKey), plain);
    }
}

// Mutates well-formed frames and throws in pure noise, so that gcc builds run the same entry
// point as the clang fuzzer; a fault aborts or trips the sanitizers.
TEST(protocolFuzzDrive, SurvivesThousandsOfMutatedFrames) {
    const std::vector<std::string> seeds = {
        protocol::encodeEvent(
            "res", protocol::sealEnvelope("{\"en\":\"GUI\",\"data\":{}}", "fuzzKey_16_bytes")),
        "42/game,7[\"res\",\"\\u00e9\\ud83d\\ude00\",{\"a\":[1,2.5e3,null]}]",
        "0{\"sid\":\"s\",\"upgrades\":[],\"pingInterval\":25000,\"pingTimeout\":20000}",
        "{\"sid\":\"s\",\"upgrades\":[\"websocket\"],\"pingInterval\":1,\"pingTimeout\":2}",
        "40{\"sid\":\"x\"}",
        "44{\"message\":\"no\"}",
        "3",
        "2probe",
        protocol::sealEnvelope("{\"en\":\"SIGNUP\",\"data\":{\"_id\":\"g7\"}}", "fuzzKey_16_bytes"),
    };
    const char interesting[] = "[]{}\",:\\u0123456789/-.eE tnfl\x00\x80\xC3\xED\xF0\xFF";
    std::mt19937 random(12345);
    Tally tally;
    for (int round = 0; round < 5000; ++round) {
        std::string input;
        if (round % 10 == 0) {
            input.resize(random() % 64);
            for (char& c : input) c = char(random());
        } else {
            input = seeds[random() % seeds.size()];
            // Now and then a seed as it is, so that every decoder's success path runs too.
            const int edits = round % 50 == 1 ? 0 : 1 + int(random() % 4);
            for (int e = 0; e < edits && !input.empty(); ++e) {
                const std::size_t at = random() % input.size();
                const char c = interesting[random() % (sizeof(interesting) - 1)];
                switch (random() % 3) {
                    case 0:
                        input[at] = c;
                        break;
                    case 1:
                        input.insert(input.begin() + std::ptrdiff_t(at), c);
                        break;
                    default:
                        input.erase(at, 1 + random() % 3);
                        break;
                }
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        checkRoundTrips(input, tally);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "input of round " << round << ": '" << input << "'";
            return;
        }
    }
    // Mutations of good frames must still reach the decoders' deeper paths, not only their
    // first refusal.
    EXPECT_GT(tally.events, 100);
    EXPECT_GT(tally.packets, 200);
    EXPECT_GT(tally.envelopes, 0);
}

}  // namespace
