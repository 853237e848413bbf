/*
 * Plays the game's client, SEngineIO, against a real Socket.IO server in a Node child process.
 * Each test starts the peer, whose READY line supplies the port, then makes a client call and
 * steps the director until a callback has stored its result. Nothing arrives unless the director
 * is stepped. The lines the peer prints give the server's side of the same exchange. The fixture
 * shares one client singleton, one peer and a log of reported errors and disconnects, so handlers
 * are set again after each client reset.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NodeProcess.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/net/SocketIO.h"
#include "online/SEngineIO.h"
#include "protocol/Base64.h"

namespace {

using namespace std::chrono_literals;
using quadrazo::test::NodeProcess;
using quadrazo::test::peerModules;
using quadrazo::test::peerScript;

// The client gets this key in SetUp and the peer in startServer; they must match, or neither side
// can read the other's envelopes.
constexpr const char* kKey = "pe3rKey4Tests0nl";
// Generous: a loaded machine under the sanitizers must not fail these.
constexpr auto kWait = 20s;

// Both times are in milliseconds. With the defaults the first ping is due after 25 seconds, so
// short tests end without a heartbeat.
struct ServerOptions {
    int pingInterval = 25000;
    int pingTimeout = 20000;
    std::string certificate{};  // with key: TLS
    std::string privateKey{};
};

class peers_Client : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("quadrazo-client-peer-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        auto& director = engine::Director::instance();
        // The director is a singleton that outlives each test, so it is cleared before this test's
        // folders are added.
        director.reset();
        director.files().setWritablePath(folder_.string());
        director.files().addContentRoot(folder_.string());
        std::ofstream(folder_ / "avtar_box.png", std::ios::binary) << "\x89PNG-ish";
        // This configuration is shared by the whole process. The TLS test changes the scheme and
        // the certificate, so both are put back here; the port follows in startServer.
        auto& config = GameController::getInstance()->clientConfig;
        config.cipherKey = kKey;
        config.accessKey = "acc3ss00";
        config.serverHost = "127.0.0.1";
        config.serverScheme = "ws";
        config.certificate.clear();
        io = SEngineIO::getInstance();
        // The reset also drops the handlers, so they are set after it.
        io->resetForTesting();
        io->onInternetOff = [this](int code) { log.push_back("off " + std::to_string(code)); };
        io->onReceivedError = [this](int code) { log.push_back("error " + std::to_string(code)); };
        io->onDisconnectUser = [this](int code) {
            log.push_back("disconnect " + std::to_string(code));
        };
    }
    void TearDown() override {
        // The client goes first: its handlers refer to locals of a test that has already ended,
        // and stopping the peer under a live connection would call them.
        io->resetForTesting();
        engine::Director::instance().reset();
        server.reset();
        std::filesystem::remove_all(folder_);
    }

    void startServer(const ServerOptions& options) {
        // Values are pasted into the JSON unescaped, so a path given here must hold no quotes or
        // backslashes.
        std::string json = R"({"modules":")" + peerModules() + R"(","key":")" + kKey +
                           R"(","pingInterval":)" + std::to_string(options.pingInterval) +
                           R"(,"pingTimeout":)" + std::to_string(options.pingTimeout);
        if (!options.certificate.empty())
            json += R"(,"tls":{"cert":")" + options.certificate + R"(","key":")" +
                    options.privateKey + "\"}";
        json += "}";
        server = std::make_unique<NodeProcess>(peerScript("socketio-server.js"),
                                               std::vector<std::string>{json});
        const auto ready = server->waitForLine("READY ", kWait);
        ASSERT_TRUE(ready) << "the Socket.IO peer did not start";
        // "READY " is six characters long, so the rest of the line is the port.
        GameController::getInstance()->clientConfig.serverPort = std::stoi(ready->substr(6));
    }

    // Tests the condition before the first step, so one that already holds returns at once. Gives
    // up with false after kWait.
    bool stepUntil(const std::function<bool()>& done) {
        auto& director = engine::Director::instance();
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Game time moves one frame a pass, while the two waits let real network traffic
            // arrive and keep the loop from spinning.
            director.advance(director.frameInterval());
            director.socketIO().waitForActivity(5ms);
            director.http().waitForActivity(5ms);
        }
        return true;
    }
    // Steps for a while, for checking that nothing more is reported.
    void settle(std::chrono::milliseconds length = 300ms) {
        const auto until = std::chrono::steady_clock::now() + length;
        // The result is ignored: the condition is the clock itself, so the length has to stay
        // below kWait.
        stepUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }
    // The envelope of the request with this code, as xxtea-node opened it.
    rapidjson::Document request(const std::string& code) {
        rapidjson::Document document;
        // Matches the start of the line, so "en" has to be the first member of the envelope the
        // client writes.
        const auto line = server->waitForLine("REQ {\"en\":\"" + code + "\"", kWait);
        // Skips the four characters of "REQ ". If no such line comes, the document stays null, so
        // callers check IsObject before they index it.
        if (line) document.Parse(line->c_str() + 4);
        return document;
    }
    void signUpAsGuest() {
        io->connectAsGuest("Guest 7", "guest@quadrazo.invalid");
        // The state is 2 once the sign-up has been answered, and 0 after the connection is lost.
        ASSERT_TRUE(stepUntil([&] { return io->isUserConnected() == 2; }));
        ASSERT_EQ(io->getUserID(), "peer-user");
    }

    SEngineIO* io = nullptr;
    std::unique_ptr<NodeProcess> server;
    std::vector<std::string> log;
    std::filesystem::path folder_;
};

TEST_F(peers_Client, GuestSignsUpAndEventsGoBothWays) {
    startServer({});
    std::string signupId;
    // Set before the sign-up starts, as the answer is delivered while signUpAsGuest steps.
    io->onSignupDone = [&](int err, const SEngineIO::Document& document) {
        if (err == 0) signupId = document["data"]["_id"].GetString();
    };
    std::vector<std::string> photoUploads;
    io->onPhotoUpload = [&](int err, std::string uid) {
        photoUploads.push_back(std::to_string(err) + " " + uid);
    };
    signUpAsGuest();
    EXPECT_EQ(signupId, "peer-user");

    // The sign-up as the official server and xxtea-node read it.
    const rapidjson::Document signup = request("SIGNUP");
    ASSERT_TRUE(signup.IsObject());
    EXPECT_STREQ(signup["data"]["ut"].GetString(), "GUEST");
    EXPECT_STREQ(signup["data"]["uname"].GetString(), "Guest 7");
    EXPECT_STREQ(signup["data"]["ak"].GetString(), "acc3ss00");

    // The guest's photo check on the same port finds none and uploads the default picture.
    ASSERT_TRUE(stepUntil([&] { return !photoUploads.empty(); }));
    EXPECT_EQ(photoUploads, std::vector<std::string>{"0 peer-user"});
    EXPECT_TRUE(server->waitForLine("PHOTO /images/peer-user.png", kWait));
    const auto upload = server->waitForLine("UPLOAD ", kWait);
    ASSERT_TRUE(upload);
    // The built art's default picture when there is one, else the stand-in made in SetUp.
    const std::string avatar =
        engine::Director::instance().files().readAll("avtar_box.png").value_or("");
    EXPECT_EQ(*upload, "UPLOAD id=peer-user&av=" + protocol::base64Encode(avatar));

    std::vector<SEngineIO::notificationData> box;
    io->onGetNotification = [&](int err, std::vector<SEngineIO::notificationData> list) {
        if (err == 0) box = list;
    };
    io->getNotification();
    ASSERT_TRUE(stepUntil([&] { return !box.empty(); }));
    EXPECT_EQ(box[0].msg, "from node");
    EXPECT_EQ(box[0].nid, "n1");

    std::vector<std::string> chat;
    io->onSendMsgDone = [&](int err) { chat.push_back("sent " + std::to_string(err)); };
    io->onMsgRecive = [&](int, SEngineIO::userInfo sender, std::string msg) {
        chat.push_back(sender.userID + ": " + msg);
    };
    io->sendMsg("héllo \"all\"");
    // Two entries are due, the acknowledgement of our own message and the message as it comes
    // back, and the comparison below also fixes their order.
    ASSERT_TRUE(stepUntil([&] { return chat.size() == 2; }));
    EXPECT_EQ(chat, (std::vector<std::string>{"sent 0", "peer-user: héllo \"all\""}));

    // A push the server makes on its own.
    std::string online;
    io->onOnlineFriendNotification = [&](int, std::string name, std::string id, int flag) {
        online = name + "/" + id + "/" + std::to_string(flag);
    };
    server->send(R"(push {"en":"OFN","data":{"un":"Ravi","id":"f9","on_off":1}})");
    ASSERT_TRUE(stepUntil([&] { return !online.empty(); }));
    EXPECT_EQ(online, "Ravi/f9/1");
    EXPECT_EQ(server->count("BAD "), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(peers_Client, HeartbeatKeepsTheConnection) {
    // Four answers take at least 600 ms, while a server whose first ping went unanswered would
    // give up after about 450 ms (150 + 300). Reaching four therefore shows that the answers
    // count.
    startServer({.pingInterval = 150, .pingTimeout = 300});
    signUpAsGuest();
    // Several rounds of the official server's ping, each answered.
    ASSERT_TRUE(stepUntil([&] { return server->count("PONG") >= 4; }));
    EXPECT_EQ(io->isUserConnected(), 2);
    EXPECT_EQ(server->count("DISCONNECTED"), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(peers_Client, EachWayTheServerGoesIsReportedOnce) {
    struct Case {
        const char* what;
        std::function<void(NodeProcess&)> end;
    };
    const Case cases[] = {
        {"the server disconnects the socket", [](NodeProcess& s) { s.send("disconnect"); }},
        {"the server closes the transport", [](NodeProcess& s) { s.send("close-transport"); }},
        // Frozen: the socket stays open but no ping comes, so only the heartbeat can tell.
        {"the server stops answering", [](NodeProcess& s) { s.freeze(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // Drops the last case's connection along with its handlers. The one for onDisconnectUser
        // isn't set again, so only "off" and "error" can be logged here.
        io->resetForTesting();
        io->onInternetOff = [this](int code) { log.push_back("off " + std::to_string(code)); };
        io->onReceivedError = [this](int code) { log.push_back("error " + std::to_string(code)); };
        // Silence from a frozen peer is noticed after about 400 ms (200 + 200). With the defaults
        // it would take 45 seconds, longer than kWait.
        startServer({.pingInterval = 200, .pingTimeout = 200});
        signUpAsGuest();
        c.end(*server);
        ASSERT_TRUE(stepUntil([&] { return !log.empty(); }));
        // A second report of the same loss would arrive in this time and break the comparison
        // below.
        settle();
        EXPECT_EQ(log, std::vector<std::string>{"off 0"});
        EXPECT_EQ(io->isUserConnected(), 0);
        server.reset();
    }
}

TEST_F(peers_Client, OurDisconnectReachesTheServer) {
    startServer({});
    signUpAsGuest();
    io->disConnectUser();
    // A disconnect of our own is reported twice, first as done and then as the connection going.
    ASSERT_TRUE(stepUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"disconnect 0", "off 0"}));
    const auto reason = server->waitForLine("DISCONNECTED ", kWait);
    ASSERT_TRUE(reason);
    // Socket.IO gives this reason when the client sent a disconnect packet; a connection that
    // merely dropped would have another.
    EXPECT_EQ(*reason, "DISCONNECTED client namespace disconnect");
}

// A certificate for the given subject alternative name, made with the openssl command line.
bool makeCertificate(const std::filesystem::path& folder, const std::string& name,
                     const std::string& altName) {
    // Writes a key and a self-signed certificate, so the .pem can serve as the server's
    // certificate and as the one the client trusts. The key has no passphrase (-nodes), which lets
    // the peer load it unattended. altName goes to the shell unquoted, so it must hold no spaces
    // or shell characters.
    const std::string base = (folder / name).string();
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj /CN=quadrazo-test -addext subjectAltName=" +
        altName + " -keyout '" + base + ".key' -out '" + base + ".pem' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST_F(peers_Client, SecureWebSocketVerifiesTheServer) {
    ASSERT_TRUE(makeCertificate(folder_, "local", "IP:127.0.0.1"));
    ASSERT_TRUE(makeCertificate(folder_, "other", "DNS:other.invalid"));
    const std::string local = (folder_ / "local.pem").string();
    const std::string localKey = (folder_ / "local.key").string();

    struct Refusal {
        const char* what;
        std::string serverCertificate;
        std::string serverKey;
        std::string trusted;  // the client's certificate setting
    };
    // In the second case the client trusts the very certificate the server shows, so only the name
    // can be refused: it is made for other.invalid and the client connects to 127.0.0.1. In the
    // third the server is the right one, but a trust file that can't be read must end in a refusal
    // and not in a connection.
    const Refusal refusals[] = {
        {"not in the system store", local, localKey, ""},
        {"made for another name", (folder_ / "other.pem").string(),
         (folder_ / "other.key").string(), (folder_ / "other.pem").string()},
        {"a certificate file that is missing", local, localKey, (folder_ / "missing.pem").string()},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        log.clear();
        io->resetForTesting();
        io->onInternetOff = [this](int code) { log.push_back("off " + std::to_string(code)); };
        io->onReceivedError = [this](int code) { log.push_back("error " + std::to_string(code)); };
        startServer({.certificate = r.serverCertificate, .privateKey = r.serverKey});
        auto& config = GameController::getInstance()->clientConfig;
        config.serverScheme = "wss";
        config.certificate = r.trusted;
        io->connectAsGuest("G", "g@x");
        ASSERT_TRUE(stepUntil([&] { return !log.empty(); }));
        settle();
        // An "error" and not an "off", because there was no connection to lose. The peer's count
        // below confirms that no client got through.
        EXPECT_EQ(log, std::vector<std::string>{"error 0"});
        EXPECT_EQ(server->count("CONNECTED"), 0u);
        server.reset();
    }

    // Trusted: the whole exchange runs over TLS, photos included.
    log.clear();
    io->resetForTesting();
    startServer({.certificate = local, .privateKey = localKey});
    auto& config = GameController::getInstance()->clientConfig;
    config.serverScheme = "wss";
    // The same file the server presents, made for the address in serverHost, so both the trust and
    // the name check pass.
    config.certificate = local;
    std::vector<std::string> photoUploads;
    io->onPhotoUpload = [&](int, std::string uid) { photoUploads.push_back(uid); };
    signUpAsGuest();
    ASSERT_TRUE(stepUntil([&] { return !photoUploads.empty(); }));
    EXPECT_TRUE(server->waitForLine("UPLOAD id=peer-user&av=", kWait));
    std::vector<SEngineIO::notificationData> box;
    io->onGetNotification = [&](int, std::vector<SEngineIO::notificationData> list) { box = list; };
    io->getNotification();
    ASSERT_TRUE(stepUntil([&] { return !box.empty(); }));
    EXPECT_EQ(box[0].senderId, "s1");

    // The close handshake runs inside TLS as well.
    io->onInternetOff = [this](int code) { log.push_back("off " + std::to_string(code)); };
    io->disConnectUser();
    ASSERT_TRUE(stepUntil([&] { return !log.empty(); }));
    // Only "off" this time: the reset above dropped the onDisconnectUser handler, which
    // OurDisconnectReachesTheServer still has from SetUp.
    EXPECT_EQ(log, std::vector<std::string>{"off 0"});
    EXPECT_TRUE(server->waitForLine("DISCONNECTED client namespace disconnect", kWait));
}

}  // namespace
