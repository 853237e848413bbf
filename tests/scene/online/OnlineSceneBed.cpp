/*
 * Runs the game's scenes against a scripted server in the same process. The constructor points the
 * client's configuration at the fake servers, and the sign-up helpers then bring the game to a
 * known state. From there a test alternates between waiting for a request, which arrives sealed
 * and is opened with the test key, and answering it with an envelope sealed with the same key.
 * Request queries first let the traffic settle, so they don't miss what is still on its way.
 */
#include "OnlineSceneBed.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/net/SocketIO.h"
#include "engine/render/TextureCache.h"
#include "online/SEngineIO.h"
#include "protocol/Envelope.h"
#include "protocol/SocketIoPacket.h"

namespace {

quadrazo::test::FakeSocketIoServer::Options quietServer() {
    quadrazo::test::FakeSocketIoServer::Options options;
    options.echoRequests = false;
    return options;
}

}  // namespace

OnlineSceneBed::OnlineSceneBed() : server(quietServer()) {
    // The client is a singleton that outlives a bed, so state from an earlier test has to go
    // before this one configures anything.
    SEngineIO::getInstance()->resetForTesting();
    ClientConfig& config = controller.clientConfig;
    config.cipherKey = kTestKey;
    config.accessKey = "acc3ss00";
    config.serverHost = "127.0.0.1";
    config.serverPort = server.port();
    web.routeStatic("/healthz", "ok", "text/plain");
    config.internetCheckUrl = web.url("/healthz");
}

// The body runs before the members are destroyed, so the client is reset while both servers still
// exist.
OnlineSceneBed::~OnlineSceneBed() { SEngineIO::getInstance()->resetForTesting(); }

bool OnlineSceneBed::signUpThroughStartMenu(const std::string& button,
                                            const std::string& signupData) {
    launch();
    if (!pumpUntil([&] { return currentScene() == 1 && state() == 3; })) return false;
    advance(0.6);  // the loading overlay of the start menu goes after 0.5 s
    if (!tap(button)) return false;
    if (!awaitRequests("SIGNUP")) return false;
    answer(R"({"en":"SIGNUP","data":)" + signupData + "}");
    return pumpUntil([&] { return currentScene() == 2; });
}

bool OnlineSceneBed::connectSignedUp() {
    SEngineIO* io = SEngineIO::getInstance();
    // A menu may already be on screen, as when the rejoin tests start from scene 1. With its
    // callback cleared, this sign-up's answer does not run it.
    io->onSignupDone = nullptr;
    io->connectAsGuest("Guest0001", "guest@quadrazo.invalid");
    if (!awaitRequests("SIGNUP")) return false;
    answer(std::string(R"({"en":"SIGNUP","data":{"_id":")") + kOwnId + R"("}})");
    // The answer has arrived but takes effect only in the next step, so the id is stored before
    // the pumping below processes it.
    controller.setStringForKey("userID", kOwnId);
    return pumpUntil([&] { return io->isUserConnected() == 2; });
}

std::vector<std::string> OnlineSceneBed::requests() const {
    settle();  // what the game has sent so far has reached the server
    std::vector<std::string> out;
    for (const auto& frame : server.received()) {
        const auto event = protocol::decodeEvent(frame, 1 << 20);
        if (!event || event->name != "req" || !event->textArgument) continue;
        // An envelope that does not open keeps its place as "?", which requestsOf() then passes
        // over because it does not parse to an object.
        out.push_back(protocol::openEnvelope(*event->textArgument, kTestKey).value_or("?"));
    }
    return out;
}

std::vector<std::string> OnlineSceneBed::requestsOf(const std::string& code) const {
    std::vector<std::string> out;
    for (const std::string& request : requests()) {
        rapidjson::Document document;
        document.Parse(request.c_str());
        // The type checks come first because rapidjson's accessors require the matching type.
        if (document.IsObject() && document.HasMember("en") && document["en"].IsString() &&
            code == document["en"].GetString())
            out.push_back(request);
    }
    return out;
}

bool OnlineSceneBed::lastRequest(const std::string& code, rapidjson::Document& into) const {
    const auto found = requestsOf(code);
    if (found.empty()) return false;
    into.Parse(found.back().c_str());
    return into.IsObject() && into.HasMember("data");
}

// The count covers everything received so far, not just new requests: to wait for one more, pass
// the earlier count plus one.
bool OnlineSceneBed::awaitRequests(const std::string& code, std::size_t count) {
    return pumpUntil([&] {
        director.socketIO().waitForActivity(std::chrono::milliseconds(2));
        return requestsOf(code).size() >= count;
    });
}

void OnlineSceneBed::answer(const std::string& envelope) {
    engine::SocketIO& io = director.socketIO();
    // Read before sending; taken afterwards, the count could already include this event and the
    // loop would wait out its whole limit.
    const std::uint64_t before = io.eventsReceived();
    server.send(protocol::encodeEvent("res", protocol::sealEnvelope(envelope, kTestKey)));
    if (!server.clientConnected() || server.connectionEnded()) return;  // nobody to hear it
    const auto end = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
    // No frame is stepped here. Any event that arrives ends the wait, since only the count is
    // compared.
    while (io.eventsReceived() == before && std::chrono::steady_clock::now() < end)
        io.waitForActivity(std::chrono::milliseconds(5));
    EXPECT_GT(io.eventsReceived(), before) << "the game never received " << envelope;
}

bool OnlineSceneBed::ownEndsSettled() const {
    return server.eventsOnCurrentConnection() >=
           director.socketIO().eventsWrittenOnLiveConnections();
}

std::shared_ptr<engine::Texture> OnlineSceneBed::photo() const {
    return director.textures().get("avtar_box.png");
}

// Seats {"a:Ann", ""} give maxUser 2, a locked u1 with id "a" and name "Ann", and a u2 with lock
// 0. Strings go in unescaped, and a non-empty `extra` must start with its own comma.
std::string roomSnapshot(const std::string& code, const std::vector<std::string>& seats,
                         int gameState, const std::string& extra, int turnTime,
                         const std::string& owner) {
    std::string data = R"({"_id":"room000000000000000000001","gs":)" + std::to_string(gameState) +
                       R"(,"autostart":false,"autopack":false,"usercount":0,"gst":0,"cturn":0,)";
    data += R"("property":{"maxUser":)" + std::to_string(seats.size()) + R"(,"turnTimer":)" +
            std::to_string(turnTime) + R"(,"m":"0","user_id":")" + owner + R"("})";
    for (std::size_t i = 0; i < seats.size(); ++i) {
        data += ",\"u" + std::to_string(i + 1) + "\":";
        const std::string& seat = seats[i];
        if (seat.empty()) {
            data += R"({"lock":0})";
            continue;
        }
        // The first colon splits, so a name may contain more of them. Without a colon, npos + 1
        // wraps to 0 and the whole string serves as both id and name.
        const std::size_t colon = seat.find(':');
        data += R"({"lock":1,"un":")" + seat.substr(colon + 1) + R"(","id":")" +
                seat.substr(0, colon) + R"(","isScrb":true,"isJoin":true,"ip":"","port":0})";
    }
    data += R"(,"join":[])" + extra + "}";
    // "data" stays the last member: rejoinPush() cuts the room out between that key and the final
    // brace.
    return R"({"en":")" + code + R"(","data":)" + data + "}";
}
