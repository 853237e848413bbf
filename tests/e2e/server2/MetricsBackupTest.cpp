/*
 * Runs a real server through sign-ups, a note between two players and photo uploads, then checks
 * what it reports or has kept. One test compares the metrics page before and after a fixed set of
 * actions, so each expected count follows from the requests sent above it. The other copies the
 * live database with the sqlite3 tool, starts a second server on the copy and signs one player in
 * again to see that the account, friends, note and coins came across. Both wait for the server's
 * answers before looking at results, since requests are handled asynchronously.
 */
#include <picojson.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "HttpFetch.h"
#include "SocialSupport.h"
#include "protocol/Base64.h"
#include "server/photos/PictureCodec.h"

namespace server::e2e {
namespace {

using MetricsTest = SocialServerTest;
using BackupTest = SocialServerTest;

// Fetches the page twice: the first request checks the status, which the map from metricsOf does
// not carry.
std::map<std::string, double> metrics(unsigned short port) {
    EXPECT_EQ(httpGet(port, "/metrics").status, 200);
    return metricsOf(port);
}

// 4 x 4 pixels at 4 bytes each make the 64 bytes of the buffer.
std::string tinyPng() { return encodePng(Picture{4, 4, std::vector<std::uint8_t>(64, 0x7f)}); }

TEST_F(MetricsTest, CountersMoveAsPlayersSignUpTalkAndUpload) {
    auto before = metrics(server.port());
    EXPECT_EQ(before["quadrazo_users_signed_up"], 0);
    EXPECT_EQ(before["quadrazo_ledger_commits_total"], 0);

    WireClient& ann = facebookPlayer("fb-ann", "Ann");
    WireClient& bob = facebookPlayer("fb-bob", "Bob");
    ASSERT_TRUE(bob.waitFor("GFI"));
    picojson::object property{{"msg", picojson::value("hi")}};
    picojson::object note{{"frndid", picojson::value(bob.userId)},
                          {"property", picojson::value(property)}};
    ann.request("SNTF", picojson::value(note).serialize());
    ASSERT_TRUE(ann.waitFor("SNTF"));
    auto stranger = connect();
    stranger->request("GN", "{}");  // before any sign-up: dropped and counted
    ASSERT_EQ(httpPost(server.port(), "/uploads/",
                       "id=" + ann.userId + "&av=" + protocol::base64Encode(tinyPng()))
                  .status,
              200);
    // Well-formed base64 that is no picture: answered with 415 and counted below as the one
    // refused upload.
    ASSERT_EQ(httpPost(server.port(), "/uploads/", "id=" + ann.userId + "&av=bm90IGEgcGljdHVyZQ==")
                  .status,
              415);
    // The stranger's request has certainly been read once a later answer to it came.
    stranger->request("SIGNUP", "{}");
    ASSERT_TRUE(stranger->waitFor("SIGNUP"));

    auto after = metrics(server.port());
    EXPECT_EQ(after["quadrazo_users_signed_up"], 2);
    // Ann, Bob and the stranger each sent one; the stranger's empty SIGNUP is refused, so only two
    // users count as signed up.
    EXPECT_EQ(after["quadrazo_events_in_by_code_total{code=\"SIGNUP\"}"], 3);
    EXPECT_EQ(after["quadrazo_events_in_by_code_total{code=\"SNTF\"}"], 1);
    EXPECT_EQ(after["quadrazo_events_out_by_code_total{code=\"GFI\"}"], 2);
    EXPECT_EQ(after["quadrazo_events_out_by_code_total{code=\"OFN\"}"], 1);
    EXPECT_EQ(after["quadrazo_requests_refused_total{reason=\"not_signed_up\"}"], 1);
    EXPECT_EQ(after["quadrazo_requests_refused_total{reason=\"error_answer\"}"], 1);  // bad SIGNUP
    // Two daily bonuses and two Facebook bonuses, each committed.
    EXPECT_EQ(after["quadrazo_ledger_commits_total"], 4);
    // A histogram's count and its "+Inf" bucket both cover every observation, so they must equal
    // the number of commits.
    EXPECT_EQ(after["quadrazo_ledger_commit_seconds_count"], 4);
    EXPECT_EQ(after["quadrazo_ledger_commit_seconds_bucket{le=\"+Inf\"}"], 4);
    EXPECT_EQ(after["quadrazo_ledger_failures_total"], 0);
    EXPECT_EQ(after["quadrazo_photo_uploads_total{result=\"stored\"}"], 1);
    EXPECT_EQ(after["quadrazo_photo_uploads_total{result=\"refused\"}"], 1);
}

TEST_F(BackupTest, OnlineBackupRestoresToAWorkingServer) {
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 tool";
    WireClient& ann = facebookPlayer("fb-ann", "Ann");
    WireClient& bob = facebookPlayer("fb-bob", "Bob");
    // Copies, because `ann` and `bob` refer to clients that are destroyed by clients.clear()
    // below, while the ids are needed until the end.
    const std::string annId = ann.userId;
    const std::string bobId = bob.userId;
    picojson::object property{{"msg", picojson::value("kept")}};
    picojson::object note{{"frndid", picojson::value(bobId)},
                          {"property", picojson::value(property)}};
    ann.request("SNTF", picojson::value(note).serialize());
    ASSERT_TRUE(ann.waitFor("SNTF"));

    // While the server runs, as docs/operating.md says.
    const auto backup = server.folder() / "backup.sqlite";
    // The shell sees the database path in single quotes and the whole .backup command in double
    // quotes; the inner single quotes reach sqlite3 and delimit the file name there.
    const std::string command =
        "sqlite3 '" + server.databasePath() + "' \".backup '" + backup.string() + "'\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    clients.clear();
    ASSERT_EQ(server.stop(), 0);

    ServerProcess restored(kFastPlay +
                           R"(, "social": {"development_friends_file": "friends.txt"})");
    // The friends file and the copied database must be in place before start(), so that the new
    // server comes up on the restored data.
    std::ofstream(restored.folder() / "friends.txt") << "fb-ann fb-bob\n";
    std::filesystem::create_directories(restored.folder() / "data");
    std::filesystem::copy_file(backup, restored.databasePath());
    ASSERT_TRUE(restored.start()) << restored.log();
    {
        // The inner scope closes this connection before the restored server is told to stop.
        WireClient bobAgain(restored.port(), kCipherKey);
        auto answer = facebookSignUp(bobAgain, "fb-bob", "Bob");
        ASSERT_TRUE(answer && !answer->err) << restored.log();
        // The same Facebook id must lead to the old account; a newly created one would carry
        // another id.
        EXPECT_EQ(answer->text("_id"), bobId);
        auto list = bobAgain.waitFor("GFI");
        ASSERT_TRUE(list);
        EXPECT_EQ(friendIds(*list), std::vector<std::string>{annId});
        bobAgain.request("GN", "{}");
        auto box = bobAgain.waitFor("GN");
        ASSERT_TRUE(box && box->data().IsArray());
        ASSERT_EQ(box->data().Size(), 1u);
        EXPECT_STREQ(box->data()[0]["property"]["msg"].GetString(), "kept");
        bobAgain.request("GUI", WireClient::Fields{{"uid", bobId}});
        auto info = bobAgain.waitFor("GUI");
        ASSERT_TRUE(info && !info->err);
        // The daily and the Facebook bonus, 600 coins together, were paid before the backup. A
        // restored server that had forgotten them would pay again at this sign-up and show more.
        EXPECT_EQ(info->number("coins"), kStartingCoins + 100 + 500);
    }
    EXPECT_EQ(restored.stop(), 0) << restored.log();
}

}  // namespace
}  // namespace server::e2e
