#include <gtest/gtest.h>

#include <string>

#include "server/transport/FrameQueue.h"

namespace server::transport {
namespace {

FrameQueue::Frame frame(int n) { return std::make_shared<const std::string>(std::to_string(n)); }

// Writes go out in the order they were queued, however pushes and writes interleave, and a
// queue that never empties (each write taking one frame while two arrive) keeps that order
// past the point where it drops the frames already written.
TEST(FrameQueue, KeepsTheOrderOfItsFramesAcrossEveryMixOfPushesAndPops) {
    struct Case {
        const char* name;
        int pushesPerRound;
        int popsPerRound;
        int rounds;
    };
    for (const Case& c : {Case{"one in, one out", 1, 1, 200}, Case{"two in, one out", 2, 1, 300},
                          Case{"bursts", 50, 49, 40}, Case{"drained each time", 3, 3, 100}}) {
        FrameQueue queue;
        int pushed = 0;
        int popped = 0;
        for (int round = 0; round < c.rounds; ++round) {
            for (int i = 0; i < c.pushesPerRound; ++i) queue.push_back(frame(pushed++));
            for (int i = 0; i < c.popsPerRound && !queue.empty(); ++i) {
                ASSERT_EQ(*queue.front(), std::to_string(popped)) << c.name;
                queue.pop_front();
                ++popped;
            }
            ASSERT_EQ(queue.size(), std::size_t(pushed - popped)) << c.name;
        }
        while (!queue.empty()) {
            ASSERT_EQ(*queue.front(), std::to_string(popped++)) << c.name;
            queue.pop_front();
        }
        EXPECT_EQ(popped, pushed) << c.name;
    }
}

TEST(FrameQueue, LetsGoOfAWrittenFrameAtOnce) {
    FrameQueue queue;
    auto first = frame(1);
    const std::weak_ptr<const std::string> watched = first;
    queue.push_back(std::move(first));
    queue.push_back(frame(2));
    queue.pop_front();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(*queue.front(), "2");
}

}  // namespace
}  // namespace server::transport
