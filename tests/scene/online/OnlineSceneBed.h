#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FakeSocketIoServer.h"
#include "FrontendTestBed.h"
#include "LocalHttpServer.h"

namespace engine {
class Texture;
}

// The game's scenes against a scripted server: a fake Socket.IO server that answers nothing
// by itself (the test answers as the server would, enciphered with the test key) and an HTTP
// server whose /healthz says the network is there.
class OnlineSceneBed : public FrontendTestBed {
  public:
    static constexpr const char* kTestKey = "k3yForTest5only0";
    static constexpr const char* kOwnId = "me0000000000000000000001";

    OnlineSceneBed();
    ~OnlineSceneBed();

    // Signs up as a guest through the start menu (tapping the worldwide or the friends button)
    // with the given sign-up data; returns when the lobby is shown.
    bool signUpThroughStartMenu(const std::string& button, const std::string& signupData);
    // A connection in state 2 without going through the menus.
    bool connectSignedUp();

    // The envelopes the game has sent so far (all of them: the bed waits until the server has
    // read them), opened; and the last one with this event code, parsed.
    std::vector<std::string> requests() const;
    std::vector<std::string> requestsOf(const std::string& code) const;
    bool lastRequest(const std::string& code, rapidjson::Document& into) const;
    // Waits until `count` requests of `code` have been sent.
    bool awaitRequests(const std::string& code, std::size_t count = 1);

    // An envelope the server sends; returns once the game's connection has it, so that it
    // takes effect in the next step.
    void answer(const std::string& envelope);
    // A picture as the photo download would bring it.
    std::shared_ptr<engine::Texture> photo() const;

    quadrazo::test::FakeSocketIoServer server;
    quadrazo::test::LocalHttpServer web;

  protected:
    // Every event the game wrote has been read by the server.
    bool ownEndsSettled() const override;
};

// A room snapshot for "JR", "JRB" or "CR": seats given as "id:name" or "" for a free one.
std::string roomSnapshot(const std::string& code, const std::vector<std::string>& seats,
                         int gameState = 0, const std::string& extra = "", int turnTime = 30000,
                         const std::string& owner = "");
