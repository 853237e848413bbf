/*
 * Asks PlayRoutes for answers to HTTP requests against a small game folder on disk and checks
 * status, type, body and caching headers. Served builds that folder anew for the tests that need
 * one, and they then add, remove or age files before asking. An answer without a value means that
 * the target belongs to some other route, which differs from a 404 for a missing part under /play.
 * The last test covers finding an installed game from the path of the program.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "server/main/PlayRoutes.h"
#include "tests/support/TempFolder.h"

namespace server {
namespace {

// A temporary folder with a game in play/ and one file beside it. The order of the members
// matters: folder is computed from root, so root must be declared first. secret.txt really exists
// outside play/, so the 404 for a path that climbs out is not merely the answer for an absent
// file.
struct Served {
    quadrazo::test::TempFolder root;
    std::string folder = root.pathOf("play");
    Served() {
        root.write("play/index.html", "<!doctype html>page");
        root.write("play/quadrazo.js", "var Module;");
        // The length is given because the text starts with a zero byte; without it the string
        // would end there and be empty.
        root.write("play/quadrazo.wasm", std::string("\0asm", 4));
        root.write("play/quadrazo.data", "data");
        root.write("play/client.conf", "cipher_key = x\n");
        root.write("secret.txt", "outside");
        // A directory inside the game folder, to show that neither it nor a path below it is
        // served.
        std::filesystem::create_directory(root.pathOf("play/sub"));
    }
};

TEST(ServerPlayRoutes, ServesTheGameFolderWithItsTypesAndNothingOutsideIt) {
    Served served;
    PlayRoutes routes(served.folder);
    struct Case {
        std::string method;
        std::string target;
        unsigned status;  // 0: not this route's
        // Skipped when empty, as the body is, so the 404 and 405 rows check the status alone.
        std::string contentType;
        std::string body;  // checked when not empty
    };
    // The query after ? does not take part in finding the file, and /play without its slash gives
    // the page too. The climb out of the folder is tried both plainly and with %2e, the encoded
    // dot. /playground merely shares its first letters with the route, so it must be left
    // unanswered.
    const Case cases[] = {
        {"GET", "/play/", 200, "text/html; charset=UTF-8", "<!doctype html>page"},
        {"GET", "/play/?v=2", 200, "text/html; charset=UTF-8", "<!doctype html>page"},
        {"GET", "/play/index.html", 200, "text/html; charset=UTF-8", ""},
        {"GET", "/play/quadrazo.js", 200, "text/javascript; charset=UTF-8", "var Module;"},
        {"GET", "/play/quadrazo.wasm", 200, "application/wasm", std::string("\0asm", 4)},
        {"GET", "/play/quadrazo.data", 200, "application/octet-stream", "data"},
        {"GET", "/play/client.conf", 200, "text/plain; charset=UTF-8", ""},
        {"GET", "/play", 200, "text/html; charset=UTF-8", ""},
        {"GET", "/play/missing.js", 404, "", ""},
        {"GET", "/play/../secret.txt", 404, "", ""},
        {"GET", "/play/%2e%2e/secret.txt", 404, "", ""},
        {"GET", "/play/sub", 404, "", ""},
        {"GET", "/play/sub/x", 404, "", ""},
        {"GET", "/play/.hidden", 404, "", ""},
        {"POST", "/play/index.html", 405, "", ""},
        {"HEAD", "/play/index.html", 405, "", ""},
        {"GET", "/playground", 0, "", ""},
        {"GET", "/healthz", 0, "", ""},
    };
    for (const Case& c : cases) {
        // Adds the method and target to any failure in this round of the loop, which would
        // otherwise not tell which row failed.
        SCOPED_TRACE(c.method + " " + c.target);
        const std::optional<HttpAnswer> answer = routes.answer({c.method, c.target, "", "1.2.3.4"});
        // These rows must leave the loop here, since there is no answer to look into.
        if (c.status == 0) {
            EXPECT_FALSE(answer.has_value());
            continue;
        }
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, c.status);
        if (!c.contentType.empty()) {
            EXPECT_EQ(answer->contentType, c.contentType);
        }
        if (!c.body.empty()) {
            EXPECT_EQ(answer->body, c.body);
        }
        // A rebuilt game must never be mixed with parts a browser kept.
        if (c.status == 200) {
            EXPECT_EQ(answer->cacheControl, "no-cache");
        }
    }
}

// Without a folder the route still claims its targets: the answer is a 404, not the missing value
// that /healthz gets.
TEST(ServerPlayRoutes, WithoutAFolderAnswersNotFound) {
    PlayRoutes routes("");
    const std::optional<HttpAnswer> answer = routes.answer({"GET", "/play/", "", "1.2.3.4"});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 404u);
}

// A folder's own client.conf wins; the server's keys stand in only where it has none.
TEST(ServerPlayRoutes, ServesTheServersKeysOnlyWhereTheFolderHasNoClientConf) {
    Served served;
    // Each step builds a new PlayRoutes on the same folder, so the differences come from the file
    // on disk and the text handed in, not from anything kept since an earlier answer.
    const std::optional<HttpAnswer> own = PlayRoutes(served.folder, "cipher_key = server\n")
                                              .answer({"GET", "/play/client.conf", "", ""});
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->body, "cipher_key = x\n");
    // Taking the file away is what lets the server's text through in the next step, and leaves
    // nothing to serve in the last one.
    std::filesystem::remove(served.root.pathOf("play/client.conf"));
    const std::optional<HttpAnswer> standIn = PlayRoutes(served.folder, "cipher_key = server\n")
                                                  .answer({"GET", "/play/client.conf", "", ""});
    ASSERT_TRUE(standIn.has_value());
    EXPECT_EQ(standIn->status, 200u);
    EXPECT_EQ(standIn->body, "cipher_key = server\n");
    EXPECT_EQ(standIn->cacheControl, "no-cache");
    const std::optional<HttpAnswer> none =
        PlayRoutes(served.folder).answer({"GET", "/play/client.conf", "", ""});
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->status, 404u);
}

// A part with a fresh NAME.gz beside it goes compressed to a client that takes gzip, whole to
// one that does not, and both say that they vary by Accept-Encoding.
TEST(ServerPlayRoutes, SendsTheCompressedCopyOnlyToClientsThatTakeGzip) {
    Served served;
    // Written after the part itself, so the copy counts as fresh. Its content is not real gzip
    // data, which shows that the file is sent as it lies on disk.
    served.root.write("play/quadrazo.wasm.gz", "gzipped");
    // Names match in any case and as whole words, so GZIP counts and gzipx does not. A weight of
    // zero, however it is written, means that the client refuses gzip; any encoding (*) and the
    // old name x-gzip accept it.
    const struct {
        std::string acceptEncoding;
        bool compressed;
    } cases[] = {
        {"gzip, deflate, br", true},
        {"br;q=1.0, GZIP;q=0.5", true},
        {"*", true},
        {"x-gzip", true},
        {"", false},
        {"br, deflate", false},
        {"gzip;q=0", false},
        {"gzip; q=0.000", false},
        {"gzipx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Accept-Encoding: " + c.acceptEncoding);
        const std::optional<HttpAnswer> answer =
            PlayRoutes(served.folder)
                .answer({"GET", "/play/quadrazo.wasm", "", "1.2.3.4", c.acceptEncoding});
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, 200u);
        // The type describes the part and stays the same when the compressed copy is sent;
        // contentEncoding alone tells the two apart.
        EXPECT_EQ(answer->contentType, "application/wasm");
        EXPECT_EQ(answer->body, c.compressed ? "gzipped" : std::string("\0asm", 4));
        EXPECT_EQ(answer->contentEncoding, c.compressed ? "gzip" : "");
        EXPECT_EQ(answer->vary, "Accept-Encoding");
    }
    // A part with no copy is sent as it is, with no Vary.
    const std::optional<HttpAnswer> page =
        PlayRoutes(served.folder).answer({"GET", "/play/", "", "1.2.3.4", "gzip"});
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->contentEncoding, "");
    EXPECT_EQ(page->vary, "");
}

// A rebuilt part whose copy was left from an earlier build is sent whole, never the old game.
TEST(ServerPlayRoutes, IgnoresACompressedCopyOlderThanItsPart) {
    Served served;
    served.root.write("play/quadrazo.js.gz", "old gzipped");
    const std::filesystem::path part = served.root.pathOf("play/quadrazo.js");
    // Served wrote the part just before the copy, so the part's time is moved five seconds ahead
    // to make it clearly the newer one. This avoids waiting and does not depend on how finely the
    // file system records times.
    std::filesystem::last_write_time(
        part, std::filesystem::last_write_time(part) + std::chrono::seconds(5));
    const std::optional<HttpAnswer> answer =
        PlayRoutes(served.folder).answer({"GET", "/play/quadrazo.js", "", "1.2.3.4", "gzip"});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->body, "var Module;");
    EXPECT_EQ(answer->contentEncoding, "");
}

// The game is looked for at ../share/quadrazo/play as seen from the program's folder. The steps
// build up one install tree, so their order matters: no share folder, then a script without the
// page, then the page.
TEST(ServerPlayRoutes, FindsTheGameInstalledBesideTheProgram) {
    quadrazo::test::TempFolder prefix;
    // An empty file is enough, as the program is not run.
    prefix.write("bin/quadrazo-server", "");
    const std::string program = prefix.pathOf("bin/quadrazo-server");
    EXPECT_EQ(PlayRoutes::installedFolder(program), "");
    // A folder without the page is not a game.
    prefix.write("share/quadrazo/play/quadrazo.js", "");
    EXPECT_EQ(PlayRoutes::installedFolder(program), "");
    prefix.write("share/quadrazo/play/index.html", "");
    EXPECT_EQ(PlayRoutes::installedFolder(program), prefix.pathOf("share/quadrazo/play"));
    // An empty program path gives no folder instead of an error.
    EXPECT_EQ(PlayRoutes::installedFolder(""), "");
}

}  // namespace
}  // namespace server
