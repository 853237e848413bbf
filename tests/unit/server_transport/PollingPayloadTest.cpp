/*
 * Tests the polling body format in both directions: splitting a body at the 0x1e separator, and
 * joining queued packets up to a byte limit. The join test feeds its result back to the splitter,
 * so the two have to agree on the format.
 */
#include <gtest/gtest.h>

#include "server/transport/PollingPayload.h"

namespace server {
namespace {

TEST(PollingPayload, SplitsOnTheRecordSeparator) {
    struct Case {
        std::string body;
        std::optional<std::vector<std::string_view>> packets;
    };
    // An empty piece at the start, middle or end refuses the whole body. Literals are broken after
    // \x1e because a hex escape takes all the hex digits that follow, so "\x1e40" would not be the
    // separator and then "40".
    const Case cases[] = {
        {"40", std::vector<std::string_view>{"40"}},
        {"40\x1e"
         "42[\"req\",\"a\"]\x1e"
         "3",
         std::vector<std::string_view>{"40", "42[\"req\",\"a\"]", "3"}},
        // The separator inside a JSON string cannot occur: JSON escapes control characters.
        {"", std::nullopt},
        {"\x1e", std::nullopt},
        {"40\x1e", std::nullopt},
        {"\x1e"
         "40",
         std::nullopt},
        {"40\x1e\x1e"
         "41",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(splitPollingPayload(c.body), c.packets);
    }
}

std::deque<std::shared_ptr<const std::string>> packets(std::initializer_list<const char*> texts) {
    std::deque<std::shared_ptr<const std::string>> out;
    for (const char* text : texts) out.push_back(std::make_shared<const std::string>(text));
    return out;
}

TEST(PollingPayload, JoinsAsManyAsFitButAlwaysOne) {
    struct Case {
        std::size_t maxBytes;
        std::size_t taken;
        std::string body;
    };
    // "2" + sep + "40{}" + sep + "6" is 1 + 1 + 4 + 1 + 1 = 8 bytes.
    const Case cases[] = {
        {100, 3,
         "2\x1e"
         "40{}\x1e"
         "6"},
        {8, 3,
         "2\x1e"
         "40{}\x1e"
         "6"},
        {7, 2,
         "2\x1e"
         "40{}"},
        {1, 1, "2"},
        {0, 1, "2"},  // a packet larger than the limit still goes, alone
    };
    // A limit of 7 takes two packets: 1 + 1 + 4 = 6 bytes fit, and the third with its separator
    // would make 8.
    const auto queue = packets({"2", "40{}", "6"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxBytes);
        // The old content shows that the join replaces the body instead of appending to it.
        std::string body = "stale";
        EXPECT_EQ(joinPollingPayload(queue, c.maxBytes, body), c.taken);
        EXPECT_EQ(body, c.body);
        // What was joined splits back into the same packets.
        const auto again = splitPollingPayload(body);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->size(), c.taken);
    }
}

}  // namespace
}  // namespace server
