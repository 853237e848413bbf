/*
 * Checks our XXTEA envelope against the node implementation in both directions. The tests build
 * cases in memory, runPeer passes them to a node script through a JSON file and parses the JSON it
 * writes back, and the results are compared by index, so the script must answer in the order of
 * the cases. One test covers plain texts of 1 to 300 bytes, the other the cipher sizes and length
 * words that do not fit the data.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "NodeProcess.h"
#include "protocol/Base64.h"
#include "protocol/Envelope.h"
#include "protocol/Xxtea.h"

namespace {

using quadrazo::test::peerModules;
using quadrazo::test::peerScript;

// Sixteen characters, exactly the four 32-bit words of an XXTEA key. They go into the JSON
// unescaped, so quotes and backslashes must stay out of the key.
constexpr const char* kKey = "Qz7rT2mK9pLx4Vb1";

struct Case {
    std::string plain;
    std::string ours;  // Base64 of our cipher
};

// Deterministic bytes of every value, so that a failure can be replayed.
std::string bytesOfLength(std::size_t length, std::uint32_t seed) {
    std::string out(length, '\0');
    for (auto& byte : out) {
        // The unsigned arithmetic wraps modulo 2^32 by design. The top byte is taken because the
        // low bits of such a generator repeat after short cycles.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    return out;
}

// Words whose length word claims n bytes, enciphered without the framing's own check.
std::string cipherClaiming(std::uint32_t n, std::size_t dataWords) {
    // The data words are plain filler; the claimed length goes last, where it is enciphered
    // together with them.
    std::vector<std::uint32_t> words(dataWords, 0x41424344u);
    words.push_back(n);
    protocol::XxteaKey key{};
    for (int i = 0; i < 4; ++i) {
        // Bytes are packed lowest first, so the characters "Qz7r" become 0x72377A51. The cast to
        // unsigned char keeps a byte above 127 from being sign-extended over its neighbours.
        key[i] = static_cast<std::uint32_t>(static_cast<unsigned char>(kKey[4 * i])) |
                 static_cast<std::uint32_t>(static_cast<unsigned char>(kKey[4 * i + 1])) << 8 |
                 static_cast<std::uint32_t>(static_cast<unsigned char>(kKey[4 * i + 2])) << 16 |
                 static_cast<std::uint32_t>(static_cast<unsigned char>(kKey[4 * i + 3])) << 24;
    }
    protocol::xxteaEncryptWords(words, key);
    std::string bytes;
    // Words are written out lowest byte first, the same order in which the key was packed.
    for (std::uint32_t w : words)
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>(w >> (8 * b)));
    return protocol::base64Encode(bytes);
}

// Runs xxtea-peer.js over the cases; one result object per case.
rapidjson::Document runPeer(const std::vector<Case>& cases, const std::filesystem::path& folder) {
    std::ostringstream in;
    in << "[";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        in << (i ? "," : "") << R"({"key":")" << kKey << R"(","plain":")"
           << protocol::base64Encode(cases[i].plain) << R"(","ours":")" << cases[i].ours << "\"}";
    }
    in << "]";
    const auto inPath = folder / "in.json";
    const auto outPath = folder / "out.json";
    // The temporary stream is closed at the end of this statement, so the input is complete on
    // disk before node starts.
    std::ofstream(inPath) << in.str();
    const std::string command = "node '" + peerScript("xxtea-peer.js") + "' '" + peerModules() +
                                "' '" + inPath.string() + "' '" + outPath.string() + "'";
    rapidjson::Document out;
    // A failed run returns a document that is still null; the callers' IsArray check turns that
    // into a test failure before anything is indexed.
    if (std::system(command.c_str()) != 0) return out;
    std::ifstream file(outPath);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    // Parse copies the strings into the document, so the result does not depend on the local text.
    out.Parse(text.c_str());
    return out;
}

class peers_Xxtea : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("quadrazo-xxtea-peer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(peers_Xxtea, BothSidesAgreeOnEveryLengthFrom1To300) {
    std::vector<Case> cases;
    for (std::size_t n = 1; n <= 300; ++n) {
        // The length doubles as the seed, so a failing length alone is enough to rebuild its
        // bytes.
        std::string plain = bytesOfLength(n, static_cast<std::uint32_t>(n));
        cases.push_back({plain, protocol::sealEnvelope(plain, kKey)});
    }
    const rapidjson::Document out = runPeer(cases, folder_);
    ASSERT_TRUE(out.IsArray() && out.Size() == cases.size()) << "xxtea-peer.js gave no answer";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& result = out[static_cast<rapidjson::SizeType>(i)];
        // The cipher has no randomness: the same bytes on both sides.
        EXPECT_EQ(result["theirs"].GetString(), cases[i].ours) << "length " << i + 1;
        ASSERT_TRUE(result["opened"].IsString()) << "length " << i + 1;
        // A failed decode becomes "?" and shows up as a mismatch instead of an exception. It
        // cannot pass by chance: the one-byte plain text is the byte 60, not 63.
        EXPECT_EQ(protocol::base64Decode(result["opened"].GetString()).value_or("?"),
                  cases[i].plain)
            << "length " << i + 1;
        EXPECT_EQ(protocol::openEnvelope(result["theirs"].GetString(), kKey).value_or("?"),
                  cases[i].plain)
            << "length " << i + 1;
    }
}

TEST_F(peers_Xxtea, CipherSizesAndRefusedLengthWordsMatch) {
    struct Size {
        std::size_t plain;
        std::size_t cipher;
        std::size_t base64;
    };
    // The plain text is padded to whole words and one length word is added: 1 or 4 bytes give 2
    // words, 8 bytes, and 5 bytes give 3 words, 12 bytes. Base64 turns each started group of 3
    // bytes into 4 characters, hence 12 and 16.
    for (const Size& s : {Size{1, 8, 12}, Size{4, 8, 12}, Size{5, 12, 16}}) {
        const std::string plain = bytesOfLength(s.plain, 7);
        EXPECT_EQ(protocol::xxteaEncrypt(plain, kKey).size(), s.cipher) << s.plain;
        EXPECT_EQ(protocol::sealEnvelope(plain, kKey).size(), s.base64) << s.plain;
    }

    // Three data words hold 9 to 12 bytes; 8 and 13 are lies, and so is a huge count.
    std::vector<Case> cases;
    // The plain text stays empty because only the opening of the cipher is checked here.
    for (std::uint32_t n : {9u, 12u, 8u, 13u, 0xFFFFFFF0u})
        cases.push_back({"", cipherClaiming(n, 3)});
    const rapidjson::Document out = runPeer(cases, folder_);
    ASSERT_TRUE(out.IsArray() && out.Size() == cases.size());
    // Same order as the counts above: 9 and 12 are accepted, while 8, 13 and 0xFFFFFFF0 are
    // refused.
    const bool accepted[] = {true, true, false, false, false};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& opened = out[static_cast<rapidjson::SizeType>(i)]["opened"];
        EXPECT_EQ(opened.IsString(), accepted[i]) << "xxtea-node, case " << i;
        EXPECT_EQ(protocol::openEnvelope(cases[i].ours, kKey).has_value(), accepted[i])
            << "ours, case " << i;
    }
}

}  // namespace
