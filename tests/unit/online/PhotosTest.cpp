/*
 * Sends the client's photo downloads and uploads to a local HTTP server and checks both the
 * requests it saw and the callbacks the client made. The fixture signs the client up as "me", and
 * its answer method chooses a reply by path. Callbacks are written down as short texts, so a test
 * can compare their number, order and content at once. Transfers move on only while the director
 * is stepped, through stepUntil for an expected result or settle to show that nothing more comes.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FakeHttpServer.h"
#include "OnlineTestSupport.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "protocol/Base64.h"
#include "tests/support/EventWait.h"

namespace {

using namespace std::chrono_literals;
using quadrazo::test::FakeHttpServer;
using Reply = FakeHttpServer::Reply;
using Request = FakeHttpServer::Request;

// A 3 x 2 PNG, made here so that the test needs no art.
std::string smallPng(const std::filesystem::path& folder) {
    // The surface is ours to free. The picture goes through a file because IMG_SavePNG writes to a
    // path, and it is read back as raw bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 10, 10, 255));
    const std::string path = (folder / "small.png").string();
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class online_Photos : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        png = smallPng(folder_);
        auto& config = GameController::getInstance()->clientConfig;
        config.serverHost = "127.0.0.1";
        config.serverPort = server.port();
        config.serverScheme = "ws";
        // Lets the client find by bare name the pictures that the tests write into this folder.
        engine::Director::instance().files().addContentRoot(folder_.string());
        // Gives the client its own id, which the uploads below send as their id field.
        receive(R"({"en":"SIGNUP","data":{"_id":"me"}})");
        // Writes the error, the id and the picture's size or null, as in "0 ann 3x2".
        io->onPhotoDownload = [this](int err, std::string uid,
                                     std::shared_ptr<engine::Texture> texture) {
            downloads.push_back(std::to_string(err) + " " + uid + " " +
                                (texture ? std::to_string(texture->width()) + "x" +
                                               std::to_string(texture->height())
                                         : "null"));
            // lastPhoto has to be set before the callback runs, and has to be empty when the
            // download failed.
            EXPECT_EQ(texture, io->lastPhoto());
        };
        io->onPhotoUpload = [this](int err, std::string uid) {
            uploads.push_back(std::to_string(err) + " " + uid);
        };
    }

    // Waits on the HTTP client where the Socket.IO tests wait on the socket. A false return means
    // the time ran out.
    bool stepUntil(const std::function<bool()>& done) {
        auto& director = engine::Director::instance();
        const auto deadline = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            director.advance(director.frameInterval());
            director.http().waitForActivity(10ms);
        }
        return true;
    }
    // Makes a fixed 30 steps with no condition to end them early, so that a second or unwanted
    // callback has time to arrive.
    void settle() {
        for (int i = 0; i < 30; ++i) {
            engine::Director::instance().advance(0.016);
            engine::Director::instance().http().waitForActivity(5ms);
        }
    }

    // Runs on the server's own thread. Tests change the status and body fields only between
    // exchanges, never while a request is waiting for its reply.
    Reply answer(const Request& request) {
        if (request.target == "/images/ann.png") return {200, png};
        if (request.target == "/images/bad.png") return {200, "<html>not a picture</html>"};
        // Held open without a reply, so this transfer stays pending until the client gives it up.
        if (request.target == "/images/slow.png") return {200, {}, true};
        if (request.target == "/images/me.png") return {signupStatus, signupBody};
        if (request.target == "/uploads/") return {uploadStatus, uploadBody};
        return {404, "image not found"};
    }

    std::string png;
    int signupStatus = 404;
    std::string signupBody = "image not found";
    int uploadStatus = 200;
    std::string uploadBody = "ok";
    // Declared after the fields its handler reads. Members are destroyed in reverse order, so the
    // server goes before png and the replies do.
    FakeHttpServer server{[this](const Request& r) { return answer(r); }};
    std::vector<std::string> downloads;
    std::vector<std::string> uploads;
};

TEST_F(online_Photos, DownloadBecomesTheLastPhotoOrReportsOneFailure) {
    io->downloadProfilePhotoOf("ann");
    ASSERT_TRUE(stepUntil([&] { return downloads.size() == 1; }));
    EXPECT_EQ(downloads[0], "0 ann 3x2");
    ASSERT_TRUE(io->lastPhoto());

    // "bad" is a 200 reply whose body is no picture and "gone" is a 404. Both have to give exactly
    // one failure and clear the photo left by "ann".
    for (const char* uid : {"bad", "gone"}) {
        downloads.clear();
        io->downloadProfilePhotoOf(uid);
        ASSERT_TRUE(stepUntil([&] { return !downloads.empty(); })) << uid;
        settle();
        EXPECT_EQ(downloads, std::vector<std::string>{std::string("1 ") + uid + " null"});
        EXPECT_FALSE(io->lastPhoto()) << uid;
    }
    EXPECT_EQ(server.requests()[0].method, "GET");
}

TEST_F(online_Photos, SignUpCheckUploadsTheDefaultPictureOnlyWhenThereIsNone) {
    // The built art may hold the default picture already; this one stands in where it does not.
    std::ofstream(folder_ / "avtar_box.png", std::ios::binary) << png;
    // Read through the engine's own lookup, because another avtar_box.png may be found before the
    // one just written. The upload has to match whichever is found.
    const std::string avatar =
        engine::Director::instance().files().readAll("avtar_box.png").value_or("");
    ASSERT_FALSE(avatar.empty());
    struct Case {
        int status;
        std::string body;
        bool uploads;
    };
    const Case cases[] = {
        {404, "image not found", true},
        {200, R"({"error":"no photo"})", true},
        {500, "Error", true},
        {200, png, false},
    };
    for (const Case& c : cases) {
        signupStatus = c.status;
        signupBody = c.body;
        uploads.clear();
        // The server remembers the requests of all cases, so each case counts only those made
        // after this point.
        const std::size_t before = server.requests().size();
        io->downloadSignupProfilePhotoOf("me");
        ASSERT_TRUE(stepUntil([&] { return !uploads.empty(); })) << c.body;
        // The check reports through onPhotoUpload with 0 even when a picture exists and nothing is
        // uploaded.
        EXPECT_EQ(uploads, std::vector<std::string>{"0 me"}) << c.body;
        const std::vector<Request> seen = server.requests();
        // Two requests are the GET and the POST that follows it; one is the GET alone.
        ASSERT_EQ(seen.size() - before, c.uploads ? 2u : 1u) << c.body;
        if (!c.uploads) continue;
        const Request& upload = seen.back();
        EXPECT_EQ(upload.method, "POST");
        EXPECT_EQ(upload.target, "/uploads/");
        EXPECT_EQ(upload.contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(upload.body, "id=me&av=" + protocol::base64Encode(avatar));
    }
    // The sign-up check never reports through onPhotoDownload, not even when it finds a picture.
    EXPECT_TRUE(downloads.empty());
}

TEST_F(online_Photos, UploadSendsTheFileAsBase64AndReportsWhatTheServerDid) {
    // Three leading bytes that encode as "+/+/", which must go out unescaped.
    const std::string picture = "\xfb\xff\xbf" + png;
    std::ofstream(folder_ / "mine-for-upload.png", std::ios::binary) << picture;
    io->setProfilePhoto("mine-for-upload.png");
    ASSERT_TRUE(stepUntil([&] { return !uploads.empty(); }));
    EXPECT_EQ(uploads, std::vector<std::string>{"0 me"});
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, "id=me&av=" + protocol::base64Encode(picture));
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // bytes fb ff bf split into the six-bit values 62, 63, 62 and 63, which Base64 writes as +/+/.
    EXPECT_EQ(server.requests()[0].body.rfind("id=me&av=+/+/", 0), 0u);

    // A refusal is a failure, whatever its body says.
    const std::pair<int, const char*> refusals[] = {
        {403, "error: not signed up as me"}, {413, "error: picture too large"}, {500, "ok"}};
    // The 500 reply with the body "ok" shows that the status decides and not the text.
    for (const auto& [status, body] : refusals) {
        uploadStatus = status;
        uploadBody = body;
        uploads.clear();
        io->setProfilePhoto("mine-for-upload.png");
        ASSERT_TRUE(stepUntil([&] { return !uploads.empty(); })) << status;
        EXPECT_EQ(uploads, std::vector<std::string>{"1 me"}) << status;
    }
}

TEST_F(online_Photos, IdsFromOutsideStayInsideTheirPathSegment) {
    io->downloadProfilePhotoOf("a/../b?c d&e");
    ASSERT_TRUE(stepUntil([&] { return downloads.size() == 1; }));
    // The callback gets the id as the caller gave it; only the request carries the escaped form.
    EXPECT_EQ(downloads[0], "1 a/../b?c d&e null");
    ASSERT_EQ(server.requests().size(), 1u);
    // With / and ? escaped, the id can neither climb out of /images/ nor start a query. The dots
    // stay, as they mean nothing without a slash of their own.
    EXPECT_EQ(server.requests()[0].target, "/images/a%2F..%2Fb%3Fc%20d%26e.png");

    // The server's own ids pass unchanged; so does the upload's, which cannot add a field.
    receive(R"({"en":"SIGNUP","data":{"_id":"5f0c1e2d3b4a&x=1"}})");
    std::ofstream(folder_ / "mine-for-upload.png", std::ios::binary) << "abc";
    io->setProfilePhoto("mine-for-upload.png");
    ASSERT_TRUE(stepUntil([&] { return !uploads.empty(); }));
    // Unescaped, the id's "&x=1" would have become a field named x in the form. The picture "abc"
    // is YWJj in Base64.
    EXPECT_EQ(server.requests().back().body, "id=5f0c1e2d3b4a%26x%3D1&av=YWJj");
}

TEST_F(online_Photos, LosingTheConnectionCutsOffPhotoTransfers) {
    io->downloadProfilePhotoOf("slow");
    // Waits until the server has the request, so the transfer is really under way when the
    // connection is dropped.
    ASSERT_TRUE(stepUntil([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(engine::Director::instance().http().pending(), 1u);
    io->disConnectUser();
    // Gone within disConnectUser itself, before another step is made.
    EXPECT_EQ(engine::Director::instance().http().pending(), 0u);
    settle();
    // A transfer cut off this way is not reported at all, not even as a failure.
    EXPECT_TRUE(downloads.empty());
}

}  // namespace
