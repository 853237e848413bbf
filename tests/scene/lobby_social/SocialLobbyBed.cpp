/*
 * Carries a test from the start menu into a ready online lobby and gives it ways to look inside.
 * The sign-up and own-record answers are built as JSON text and fed in by enterLobby(), which goes
 * on only when the lobby has taken each step. The lookups walk the running scene, so they also
 * find nodes a player cannot see. Drawing is off until drawFrames() sets an offscreen renderer,
 * and the destructor takes it away again.
 */
#include "SocialLobbyBed.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "lobby/MenuMain.h"
#include "online/SEngineIO.h"
#include "platform/NativeEvents.h"

// Returns the bare data object, without the "en" wrapper that ownRecord() has. The order of the
// rooms matters: tests tap "room0" and expect its fee of 100.
std::string signupWith(const SignupFigures& f) {
    return std::string(R"({"_id":")") + OnlineSceneBed::kOwnId + R"(","dbd":)" +
           std::to_string(f.dailyBonusDay) + R"(,"fbBonus":)" + std::to_string(f.fbBonus) +
           R"(,"VIDEO_BONUS_TIME":)" + std::to_string(f.videoBonusTime) +
           R"(,"VIDEO_BONUS_COIN":)" + std::to_string(f.videoBonusCoin) +
           R"(,"DAILY_BONUS_DAY_1":100,"DAILY_BONUS_DAY_2":250,"DAILY_BONUS_DAY_3":500,)"
           R"("DAILY_BONUS_DAY_4":750,"DAILY_BONUS_DAY_5":1000,"XP_WIN":12,"MATCH_ROOMS":[)"
           R"({"feeCoin":100,"winCoin":200,"roomName":"Bronze"},)"
           R"({"feeCoin":500,"winCoin":1000,"roomName":"Silver"},)"
           R"({"feeCoin":1000,"winCoin":2000,"roomName":"Gold"}]})";
}

// `extra` is pasted straight after the last number, so it must be empty or begin with a comma. The
// name is not escaped.
std::string ownRecord(int coins, const std::string& name, const std::string& extra) {
    return std::string(R"({"en":"GUI","data":{"_id":")") + OnlineSceneBed::kOwnId +
           R"(","uname":")" + name + R"(","coins":)" + std::to_string(coins) +
           R"(,"level":3,"xp_points":40,"total_match":8,"total_win":3,"player_match_2":5,)"
           R"("player_match_3":2,"player_match_4":1)" +
           extra + "}}";
}

bool SocialLobbyBed::enterLobby(const std::string& button, int coins,
                                const SignupFigures& figures) {
    if (!signUpThroughStartMenu(button, signupWith(figures))) return false;
    if (!awaitRequests("GUI")) return false;
    answer(ownRecord(coins));
    // Level 3 is the value written by ownRecord(), so seeing it means that the record has been
    // applied. Change one and the other must follow, or the wait fails.
    if (!pumpUntil([&] { return controller.level == 3; })) return false;
    // The photo is handed over directly instead of being downloaded. Entry counts as done only if
    // the menu is no longer busy afterwards.
    SEngineIO::getInstance()->onPhotoDownload(0, kOwnId, photo());
    return !MenuMain::menuMainObject->busy();
}

void SocialLobbyBed::hostReports(int entry) {
    platform::NativeEvents::post(static_cast<platform::NativeEntry>(entry));
    // Posting only queues the report; the frames let the main thread take it up.
    advanceFrames(2);
}

std::string SocialLobbyBed::lastUpdatedFields() {
    rapidjson::Document request;
    if (!awaitRequests("UUI") || !lastRequest("UUI", request)) return "<none>";
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    // The writer adds no spaces, so callers can compare the result with compact JSON, character by
    // character.
    request["data"]["fields"].Accept(writer);
    return text.GetString();
}

namespace {
// Searches depth first, a node before its children, so among equal names the first in that order
// wins. Visibility plays no part.
engine::Node* findNamed(engine::Node& node, const std::string& name) {
    if (node.getName() == name) return &node;
    for (engine::Node* child : node.getChildren())
        if (engine::Node* found = findNamed(*child, name)) return found;
    return nullptr;
}
}  // namespace

engine::Node* SocialLobbyBed::anyNode(const std::string& name) const {
    engine::Scene* scene = director.getRunningScene();
    return scene == nullptr ? nullptr : findNamed(*scene, name);
}

std::string SocialLobbyBed::textOf(const std::string& name) const {
    const auto* label = dynamic_cast<const engine::Label*>(anyNode(name));
    // A missing node and a node that is no label both end as a null cast, and so give the same
    // text.
    return label == nullptr ? "<none>" : label->getString();
}

bool SocialLobbyBed::drawFrames() {
    auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
    // On failure nothing has been changed yet, and the destructor will leave the director alone.
    if (renderer == nullptr) return false;
    director.setRenderer(std::move(renderer));
    drawing_ = true;
    return true;
}

SocialLobbyBed::~SocialLobbyBed() {
    if (!drawing_) return;
    // The director is reset while the renderer still exists, so that the scene's textures go
    // before the renderer they were made with.
    director.reset();
    director.setRenderer(nullptr);
}
