/*
 * Tests parseMoreGamesFeed, which turns the text of a feed into an optional visibility flag and a
 * list of visible apps, or into nothing when the text is not a JSON object. Fixed inputs pin which
 * entries and members count, and a randomized test then feeds it damaged text.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "frontend/MoreGamesFeed.h"

namespace {

TEST(frontendMoreGamesFeed, KeepsVisibleAppsInOrderAndSkipsTheOthers) {
    // Of the seven entries only those whose isVisible is the JSON value true stay; a missing flag,
    // the text "true" and a bare number are skipped.
    const auto feed = parseMoreGamesFeed(R"({
        "isMoreGamesVisible": true,
        "appList": [
            {"isVisible": true, "appUrl": "a0", "imageUrl": "i0"},
            {"isVisible": false, "appUrl": "hidden", "imageUrl": "hidden"},
            {"appUrl": "no flag", "imageUrl": "no flag"},
            {"isVisible": "true", "appUrl": "text flag", "imageUrl": "text flag"},
            {"isVisible": true, "imageUrl": "i2"},
            {"isVisible": true, "appUrl": "a3"},
            7
        ]})");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->isMoreGamesVisible, true);
    // An app without one of its URLs is kept with that member empty, so three remain. The
    // assertion also guards the indexing below.
    ASSERT_EQ(feed->visibleApps.size(), 3u);
    EXPECT_EQ(feed->visibleApps[0].appUrl, "a0");
    EXPECT_EQ(feed->visibleApps[0].imageUrl, "i0");
    EXPECT_EQ(feed->visibleApps[1].appUrl, std::nullopt);
    EXPECT_EQ(feed->visibleApps[1].imageUrl, "i2");
    EXPECT_EQ(feed->visibleApps[2].appUrl, "a3");
    EXPECT_EQ(feed->visibleApps[2].imageUrl, std::nullopt);
}

TEST(frontendMoreGamesFeed, OnlyAJsonObjectIsAFeed) {
    for (const char* body : {"", "not json", "[1, 2]", "\"text\"", "{\"appList\": [", "null"})
        EXPECT_FALSE(parseMoreGamesFeed(body)) << body;
}

TEST(frontendMoreGamesFeed, MissingOrOddMembersReadAsAbsent) {
    struct Case {
        const char* body;
        std::optional<bool> visible;
        std::size_t apps;
    };
    // A member of the wrong type reads as absent: 1 is not a boolean, and an object is not a list.
    // The last row shows that an app with neither URL still counts.
    const Case cases[] = {
        {"{}", std::nullopt, 0},
        {R"({"isMoreGamesVisible": false, "appList": null})", false, 0},
        {R"({"isMoreGamesVisible": 1, "appList": {}})", std::nullopt, 0},
        {R"({"appList": [{"isVisible": true}]})", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        const auto feed = parseMoreGamesFeed(c.body);
        ASSERT_TRUE(feed) << c.body;
        EXPECT_EQ(feed->isMoreGamesVisible, c.visible) << c.body;
        EXPECT_EQ(feed->visibleApps.size(), c.apps) << c.body;
    }
}

TEST(frontendMoreGamesFeed, OutsideTextNeverCrashesTheReader) {
    // The feed comes over plain HTTP: whatever bytes arrive, the reader answers or refuses.
    const std::string seed =
        R"({"isMoreGamesVisible": true, "appList": [{"isVisible": true, "appUrl": "a",)"
        R"( "imageUrl": "i"}, {"isVisible": false}, [[{"x": [1, 2.5e3, null]}]]]})";
    const char interesting[] = "[]{}\",:\\u0123456789 tnfl\x00\x80\xC3\xFF";
    // A fixed seed gives the same edits on every run, so a failure can be repeated.
    std::mt19937 random(2026);
    for (int round = 0; round < 2000; ++round) {
        std::string body = seed;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size, which is valid for an insert at the end but not for
            // a replacement, hence the check in case 1.
            const std::size_t at = random() % (body.size() + 1);
            // The array holds a zero byte, so its length comes from sizeof rather than strlen; the
            // 1 taken off leaves out the terminator.
            const char c = interesting[random() % (sizeof interesting - 1)];
            switch (random() % 3) {
                case 0:
                    body.insert(at, 1, c);
                    break;
                case 1:
                    if (at < body.size()) body[at] = c;
                    break;
                default:
                    // Runs of brackets, as a hostile host would nest them.
                    body.insert(at, std::string(random() % 50000, c == '{' ? '{' : '['));
            }
        }
        const auto feed = parseMoreGamesFeed(body);
        if (feed) {
            EXPECT_LE(feed->visibleApps.size(), body.size());
        }
    }
}

}  // namespace
