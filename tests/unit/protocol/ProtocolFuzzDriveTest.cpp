#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "protocol/Envelope.h"
#include "protocol/SocketIoPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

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
    };
    const char interesting[] = "[]{}\",:\\u0123456789/-.eE tnfl\x00\x80\xC3\xED\xF0\xFF";
    std::mt19937 random(12345);
    for (int round = 0; round < 5000; ++round) {
        std::string input;
        if (round % 10 == 0) {
            input.resize(random() % 64);
            for (char& c : input) c = char(random());
        } else {
            input = seeds[random() % seeds.size()];
            const int edits = 1 + int(random() % 4);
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
    }
    SUCCEED();
}

}  // namespace
