/*
 * Runs the start menu against a local HTTP server and checks its strip of promoted apps: which
 * icons show, what is fetched and cached, and what happens when the feed or an icon fails. The
 * fixture points the controller's promotion host at that server, so a test sets up its routes
 * first and opens the menu afterwards. From then on it drives the bed's clock and compares three
 * views of the same state: the menu's counters, the nodes in the running scene and the server's
 * request counts.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FrontendTestBed.h"
#include "HeldReply.h"
#include "LocalHttpServer.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "frontend/MenuLoginMode.h"
#include "tests/support/EventWait.h"

using quadrazo::test::HeldReply;
using quadrazo::test::LocalHttpServer;

namespace {

constexpr const char* kFeedPath = "/Quadrazo/MoreGames/more_games.json";

// A small opaque-looking picture with an alpha channel, as an icon server might send it.
std::string iconPng(std::uint8_t shade) {
    // The alpha channel matters: the paging test checks that the cached copy has none, which would
    // prove nothing if the source had none either.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, shade, 40, 200, 180));
    // The shade is part of the file name, so pictures of different shades do not share a temporary
    // file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("quadrazo-icon-" + std::to_string(shade) + ".png"))
                                 .string();
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::filesystem::remove(path);
    return bytes.str();
}

class MoreGamesStripTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(site.ok());
        useSite();
    }

    // The bad-feed test calls this again after each reset of the process state, before the menu
    // opens.
    void useSite() { bed.controller.clientConfig.promotionHost = site.url(""); }

    // A feed of `visible` apps shown, each preceded by a hidden one when `withHidden`.
    std::string feed(int visible, bool withHidden = false, const char* shown = "true") {
        // With visible = 2 and withHidden the entries are hidden, app0, hidden, app1: the visible
        // ones stand at feed positions 1 and 3 while their URLs count 0 and 1.
        std::string apps;
        for (int i = 0; i < visible; ++i) {
            if (withHidden)
                apps += R"({"isVisible": false, "appUrl": "store://hidden", "imageUrl": ")" +
                        site.url("/hidden.png") + "\"},";
            apps += R"({"isVisible": true, "appUrl": "https://store.example/app)" +
                    std::to_string(i) + R"(", "imageUrl": ")" +
                    site.url("/icons/" + std::to_string(i) + ".png") + "\"},";
        }
        // Drops the comma after the last entry. With no apps there is none, and pop_back on an
        // empty string is undefined.
        if (!apps.empty()) apps.pop_back();
        return std::string(R"({"isMoreGamesVisible": )") + shown + R"(, "appList": [)" + apps +
               "]}";
    }

    void serveIcons(int count) {
        for (int i = 0; i < count; ++i)
            site.routeStatic("/icons/" + std::to_string(i) + ".png",
                             iconPng(static_cast<std::uint8_t>(20 * i)), "image/png");
    }

    // A failed ASSERT returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop before they use a null menu.
    void openStartMenu() {
        bed.launch();
        bed.advance(0.25);
        menu = MenuLoginMode::menuLoginObject;
        ASSERT_NE(menu, nullptr);
    }

    // Runs the clock until the strip has no request in flight.
    bool settle() {
        // Zero is also the count before the first request starts, so after a launch the tests wait
        // for the feed request or the icon count before they settle.
        return bed.pumpUntil([&] { return menu->moreGamesRequestsInFlight() == 0; });
    }

    std::vector<engine::Button*> icons() const {
        std::vector<engine::Button*> found;
        // Child order is taken as app order: the tests use icons()[5] for app5. Icons on pages not
        // shown are included, and the cast relies on this name being given to buttons only.
        for (engine::Node* child : stripNode()->getChildren())
            if (child->getName() == "moreGamesIcon")
                found.push_back(static_cast<engine::Button*>(child));
        return found;
    }
    // Searches from the running scene on every call, so the result follows a scene change without
    // being stored.
    engine::Node* stripNode() const {
        return static_cast<engine::Node*>(
                   bed.director.getRunningScene()->getChildren()[0]->getChildByName("mainLayer"))
            ->getChildByName("moreGamesStrip");
    }
    std::vector<int> shownIcons() const {
        std::vector<int> shown;
        for (engine::Button* icon : icons())
            if (icon->isVisible()) shown.push_back(icon->getTag());
        return shown;
    }

    // Declared before the bed, so it is destroyed after it and the server still exists while the
    // bed shuts down.
    LocalHttpServer site;
    FrontendTestBed bed;
    // Set by openStartMenu. Creating the scene again makes another menu, so the later-visits test
    // reads menuLoginObject anew after each createScene.
    MenuLoginMode* menu = nullptr;
};

// CTest selects the area's tests by this name.
using frontendMoreGamesStrip = MoreGamesStripTest;

TEST_F(frontendMoreGamesStrip, SixAppsShowFourIconsFetchedOneAtATimeAndPageByFour) {
    HeldReply firstIcon;
    site.routeStatic(kFeedPath, feed(6), "application/json");
    serveIcons(6);
    // Takes over the path that serveIcons has just routed, so that the first icon's reply can be
    // held back while the test looks at the strip.
    site.route("/icons/0.png", [&] {
        firstIcon.hold();
        return LocalHttpServer::Reply{200, iconPng(0), "image/png"};
    });
    ASSERT_NO_FATAL_FAILURE(openStartMenu());

    ASSERT_TRUE(bed.pumpUntil([&] { return menu->moreGamesIconCount() == 6; }));
    EXPECT_EQ(site.lastMethodFor(kFeedPath), "POST");
    EXPECT_TRUE(stripNode()->isVisible());
    // Once the request is at the server and its reply is held, no icon can have arrived, so all
    // six must show the placeholder.
    ASSERT_TRUE(bed.pumpUntil([&] { return site.requestsFor("/icons/0.png") == 1; }));
    for (engine::Button* icon : icons())
        EXPECT_EQ(icon->getNormalFile(), "defaultMoreGames.jpg") << "placeholder until cached";
    firstIcon.release();

    int mostInFlight = 0;
    // The condition also takes samples: each run records the highest count so far, and the wait
    // ends at zero. Expecting exactly 1 shows both that requests never overlapped in a sample and
    // that some sample caught one in flight.
    ASSERT_TRUE(bed.pumpUntil([&] {
        mostInFlight = std::max(mostInFlight, menu->moreGamesRequestsInFlight());
        return menu->moreGamesRequestsInFlight() == 0;
    }));
    EXPECT_EQ(mostInFlight, 1) << "icons come one at a time";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(site.requestsFor("/icons/" + std::to_string(i) + ".png"), 1);
        const std::string cached = MenuLoginMode::moreGamesCacheFile(i);
        EXPECT_EQ(cached, bed.dataFolder() + "/moreGames" + std::to_string(i) + ".png");
        SDL_Surface* saved = IMG_Load(cached.c_str());
        ASSERT_NE(saved, nullptr) << cached;
        EXPECT_FALSE(SDL_ISPIXELFORMAT_ALPHA(saved->format->format)) << "saved without alpha";
        SDL_FreeSurface(saved);
        EXPECT_EQ(icons()[i]->getNormalFile(), cached);
    }
    // The default is false, so this passes only when true was stored.
    EXPECT_TRUE(bed.controller.getBoolForKey("isMoreGameLoaded", false));

    EXPECT_EQ(shownIcons(), (std::vector<int>{0, 1, 2, 3}));
    // The names run against the direction of paging: moreGamesLeft.png goes forward and
    // moreGamesRight.png goes back. A null from findNode is how these tests see that an arrow
    // cannot be used.
    auto* back = static_cast<engine::Button*>(bed.automation.findNode("moreGamesRight.png"));
    EXPECT_EQ(back, nullptr) << "the back arrow starts disabled";
    bed.advance(0.5);  // past the loading overlay
    ASSERT_TRUE(bed.tap("moreGamesLeft.png"));
    // The second page holds just the remainder, 6 - 4 = 2 icons; it is not filled up to 2, 3, 4,
    // 5.
    EXPECT_EQ(shownIcons(), (std::vector<int>{4, 5}));
    bed.advance(0.3);
    EXPECT_EQ(bed.automation.findNode("moreGamesLeft.png"), nullptr) << "last page";
    ASSERT_TRUE(bed.tap("moreGamesRight.png"));
    EXPECT_EQ(shownIcons(), (std::vector<int>{0, 1, 2, 3}));
    bed.advance(0.3);
    EXPECT_EQ(bed.automation.findNode("moreGamesRight.png"), nullptr) << "first page";

    ASSERT_TRUE(bed.tap("moreGamesLeft.png"));
    bed.advance(0.2);
    // All icons share one node name, so the tap goes by position. Icon 5 is on the second page,
    // which is why the strip is paged forward first.
    bed.automation.tap(icons()[5]->worldBoundingBox().center());
    ASSERT_FALSE(bed.openedUrls().empty());
    EXPECT_EQ(bed.openedUrls().back(), "https://store.example/app5");
}

// Hidden and visible entries alternate, so app2 is the sixth entry of the feed and must still be
// number 2 in the URL list, in the tags and when tapped.
TEST_F(frontendMoreGamesStrip, HiddenAppsDoNotShiftTheNumbering) {
    site.routeStatic(kFeedPath, feed(3, true), "application/json");
    serveIcons(3);
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.pumpUntil([&] { return menu->moreGamesIconCount() == 3; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(bed.controller.moreGamesAppUrls,
              (std::vector<std::string>{"https://store.example/app0", "https://store.example/app1",
                                        "https://store.example/app2"}));
    EXPECT_EQ(site.requestsFor("/hidden.png"), 0);
    EXPECT_EQ(bed.automation.findNode("moreGamesLeft.png"), nullptr) << "no arrows for three";
    EXPECT_EQ(shownIcons(), (std::vector<int>{0, 1, 2}));
    bed.advance(0.5);
    bed.automation.tap(icons()[2]->worldBoundingBox().center());
    ASSERT_FALSE(bed.openedUrls().empty());
    EXPECT_EQ(bed.openedUrls().back(), "https://store.example/app2");
}

TEST_F(frontendMoreGamesStrip, NoStripWithoutAGoodFeed) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    // The server error carries a good feed of two apps, so only its status can keep the strip
    // away. The malformed one breaks off inside the list.
    const Case cases[] = {
        {"malformed", 200, R"({"isMoreGamesVisible": true, "appList": [)"},
        {"not an object", 200, "[true]"},
        {"server error", 500, feed(2)},
        // A hostile host: 400 KB of nesting once overflowed the stack at every launch.
        {"200,000 nested brackets", 200, std::string(200'000, '[') + std::string(200'000, ']')},
        {"deep nesting inside a good feed", 200,
         R"({"isMoreGamesVisible": true, "appList": [{"isVisible": true, "x": )" +
             std::string(100'000, '[') + "]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bed.relaunchProcessState();
        useSite();
        // The server counts over the whole test, so each case waits for one request more than
        // there were before it.
        const int before = site.requestsFor(kFeedPath);
        site.route(kFeedPath, [&c] {
            return LocalHttpServer::Reply{c.status, c.body, "application/json"};
        });
        ASSERT_NO_FATAL_FAILURE(openStartMenu());
        // Without this wait, settle could succeed before the feed was asked for, and the empty
        // strip checked below would prove nothing.
        ASSERT_TRUE(bed.pumpUntil([&] { return site.requestsFor(kFeedPath) == before + 1; }));
        ASSERT_TRUE(settle());
        EXPECT_FALSE(stripNode()->isVisible());
        EXPECT_EQ(menu->moreGamesIconCount(), 0);
        EXPECT_TRUE(bed.controller.moreGamesImageUrls.empty());
        // The default is true here, so a key that was not written fails the check: false must have
        // been stored.
        EXPECT_FALSE(bed.controller.getBoolForKey("isMoreGameLoaded", true));
    }
}

TEST_F(frontendMoreGamesStrip, AFeedThatHidesTheStripStillAddsItsApps) {
    site.routeStatic(kFeedPath, feed(2, false, "false"), "application/json");
    // An entry from before the launch tells adding from replacing: 1 + 2 gives the 3 URLs waited
    // for, and the earlier one must stay in front.
    bed.controller.moreGamesAppUrls = {"https://store.example/earlier"};
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.controller.moreGamesAppUrls.size() == 3; }));
    EXPECT_FALSE(bed.controller.isMoreGamesVisible);
    EXPECT_FALSE(stripNode()->isVisible());
    EXPECT_EQ(menu->moreGamesIconCount(), 0);
    EXPECT_EQ(bed.controller.moreGamesAppUrls.front(), "https://store.example/earlier");
}

TEST_F(frontendMoreGamesStrip, LaterVisitsUseTheCacheAndFetchOnlyMissingIcons) {
    site.routeStatic(kFeedPath, feed(5), "application/json");
    serveIcons(5);
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.pumpUntil([&] { return menu->moreGamesIconCount() == 5; }));
    ASSERT_TRUE(settle());
    const int afterFirstVisit = site.totalRequests();
    // One request for the feed and five for the icons.
    EXPECT_EQ(afterFirstVisit, 6);

    bed.controller.createScene(1, 0);
    bed.advance(0.1);
    menu = MenuLoginMode::menuLoginObject;
    EXPECT_EQ(menu->moreGamesIconCount(), 5) << "built from the lists in memory";
    EXPECT_TRUE(stripNode()->isVisible());
    ASSERT_TRUE(settle());
    // A request that starts late would slip past settle, so the clock runs another second before
    // the total is compared.
    bed.advance(1);
    EXPECT_EQ(site.totalRequests(), afterFirstVisit) << "no request with every icon cached";
    EXPECT_EQ(icons()[4]->getNormalFile(), MenuLoginMode::moreGamesCacheFile(4));

    // The lists in memory stay as they are and only one file goes, so the total may grow by one:
    // icon 3 is fetched a second time and the feed is not.
    std::filesystem::remove(MenuLoginMode::moreGamesCacheFile(3));
    bed.controller.createScene(1, 0);
    menu = MenuLoginMode::menuLoginObject;
    // The clock has not moved since createScene, so the placeholder can be seen before the
    // download replaces it. The buttons come from the menu itself here, not from the running
    // scene.
    EXPECT_EQ(menu->moreGamesIconButtons()[3]->getNormalFile(), "defaultMoreGames.jpg");
    EXPECT_EQ(menu->moreGamesIconButtons()[2]->getNormalFile(),
              MenuLoginMode::moreGamesCacheFile(2));
    ASSERT_TRUE(settle());
    EXPECT_EQ(site.totalRequests(), afterFirstVisit + 1);
    EXPECT_EQ(site.requestsFor("/icons/3.png"), 2);
    EXPECT_EQ(icons()[3]->getNormalFile(), MenuLoginMode::moreGamesCacheFile(3));
}

// A dead icon host must not turn into a busy loop: the strip asks again after a pause that
// grows with every failure. The clock stands still while a request is in flight, so the count
// depends only on the pauses.
TEST_F(frontendMoreGamesStrip, ADeadIconHostCostsAFewRequestsAMinute) {
    site.routeStatic(kFeedPath, feed(2), "application/json");
    // Read by the route's handler and written by the test while the server is running, hence
    // atomic.
    std::atomic<bool> dead{true};
    const std::string good = iconPng(90);
    site.route("/icons/0.png", [&] {
        if (dead)
            return LocalHttpServer::Reply{200, "", "image/png",
                                          LocalHttpServer::Action::CloseWithoutAnswer};
        return LocalHttpServer::Reply{200, good, "image/png"};
    });
    serveIcons(0);
    site.routeStatic("/icons/1.png", good, "image/png");
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.pumpUntil([&] { return menu->moreGamesIconCount() == 2; }));

    auto runMinute = [&] {
        const double end = bed.director.now() + 60;
        while (bed.director.now() < end) {
            // This inner wait uses real time with a limit, so a request that never ends holds up a
            // frame for about kEventWaitLimit instead of hanging the test.
            const auto deadline =
                std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
            while (menu->moreGamesRequestsInFlight() > 0 &&
                   std::chrono::steady_clock::now() < deadline) {
                bed.director.http().waitForActivity(std::chrono::milliseconds(5));
                bed.director.http().poll();
            }
            // The director's clock moves only here, one frame at a time, so the time spent on the
            // network does not use up the minute.
            bed.advanceFrames(1);
        }
    };
    runMinute();
    const int firstMinute = site.requestsFor("/icons/0.png");
    EXPECT_GE(firstMinute, 3) << "it does ask again";
    EXPECT_LE(firstMinute, 7);
    runMinute();
    // The first minute needs at least 3 requests and the second may have at most 2, so a pause of
    // constant length cannot pass.
    EXPECT_LE(site.requestsFor("/icons/0.png") - firstMinute, 2);
    EXPECT_EQ(site.requestsFor("/icons/1.png"), 0) << "one at a time: the next waits";

    // The host comes back: the icon arrives at the next attempt, and the next one follows.
    dead = false;
    // One more minute has to cover the longest pause reached so far, then icon 0, then icon 1,
    // which has not been requested until now.
    runMinute();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(std::filesystem::exists(MenuLoginMode::moreGamesCacheFile(0)));
    EXPECT_TRUE(std::filesystem::exists(MenuLoginMode::moreGamesCacheFile(1)));
}

}  // namespace
