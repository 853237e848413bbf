/*
 * Checks the verifier that stands in for Facebook during development: it accepts an id when the
 * token is the keyed hash of that id, and reads friendships from a text file. Both tests build a
 * verifier with make and question it through check, which turns the callback into a return value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/social/DevelopmentVerifier.h"

namespace server {
namespace {

// The callback writes to a local variable, so this works because the verifier answers before
// verify returns.
FacebookVerdict check(FacebookVerifier& verifier, const std::string& id, const std::string& token) {
    FacebookVerdict out;
    verifier.verify(id, token, [&](FacebookVerdict v) { out = std::move(v); });
    return out;
}

TEST(DevelopmentVerifierTest, AcceptsOnlyTokensTheSecretSignedForThatId) {
    const std::string secret = "development-secret-1";
    // HMAC-SHA256 of "quadrazo-facebook:fb-1" keyed with the secret, as
    // `printf %s quadrazo-facebook:fb-1 | openssl dgst -sha256 -hmac development-secret-1` gives
    // it.
    const std::string token = "01e9167aca7ffe4a19ffb213ba8b5f63be82976533665755b7a0dfa487729a48";
    EXPECT_EQ(DevelopmentVerifier::tokenFor(secret, "fb-1"), token);

    auto made = DevelopmentVerifier::make(secret, "");
    ASSERT_TRUE(made);
    EXPECT_TRUE(check(**made, "fb-1", token).ok);
    struct Case {
        const char* what;
        std::string id;
        std::string token;
    };
    // Picks whichever digit differs from the present one, so the token is sure to change.
    std::string flipped = token;
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    // The token with no id is correctly signed, so it is the empty id that is refused.
    const Case refused[] = {
        {"another id", "fb-2", token},
        {"one character changed", "fb-1", flipped},
        {"upper case", "fb-1", "01E9167ACA7FFE4A19FFB213BA8B5F63BE82976533665755B7A0DFA487729A48"},
        {"cut short", "fb-1", token.substr(0, 63)},
        {"empty", "fb-1", ""},
        {"no id", "", DevelopmentVerifier::tokenFor(secret, "")},
    };
    for (const Case& c : refused) {
        FacebookVerdict verdict = check(**made, c.id, c.token);
        EXPECT_FALSE(verdict.ok) << c.what;
        EXPECT_FALSE(verdict.why.empty()) << c.what;
    }
    // Without a secret nothing is accepted, not even a token of the empty key.
    auto closed = DevelopmentVerifier::make("", "");
    ASSERT_TRUE(closed);
    EXPECT_FALSE(check(**closed, "fb-1", DevelopmentVerifier::tokenFor("", "fb-1")).ok);
}

TEST(DevelopmentVerifierTest, FriendsFileLinksEachLineBothWays) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("quadrazo-friends-" + std::to_string(::getpid()) + ".txt");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // make reads it.
    std::ofstream(path) << "# development friends\n"
                           "fb-1 fb-2 fb-3\n"
                           "\n"
                           "fb-4 fb-1   # trailing comment\n"
                           "fb-5 fb-5\n";
    auto made = DevelopmentVerifier::make("development-secret-1", path.string());
    // Removed before the first question, which shows that make loads the friends once and keeps
    // them.
    std::filesystem::remove(path);
    ASSERT_TRUE(made) << made.error();
    auto friendsOf = [&](const std::string& id) {
        return check(**made, id, DevelopmentVerifier::tokenFor("development-secret-1", id))
            .friendFacebookIds;
    };
    // fb-2 and fb-3 come from the first line, fb-4 from the line that names fb-1 second.
    EXPECT_EQ(friendsOf("fb-1"), (std::vector<std::string>{"fb-2", "fb-3", "fb-4"}));
    // Names after the first are not linked to one another, so fb-2 is absent here.
    EXPECT_EQ(friendsOf("fb-3"), (std::vector<std::string>{"fb-1"}));
    EXPECT_TRUE(friendsOf("fb-5").empty());
    EXPECT_TRUE(friendsOf("fb-9").empty());
    // The file is gone by now: an unreadable path is an error, not an empty list.
    EXPECT_FALSE(DevelopmentVerifier::make("development-secret-1", path.string()));
}

}  // namespace
}  // namespace server
