#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "bench/loadgen/ProcessFigures.h"

namespace loadgen {
namespace {

TEST(ProcessFigures, ReadsTheTimeAndMemoryOfAProcess) {
    const auto before = readProcessFigures(getpid());
    ASSERT_TRUE(before);
    // 30 ms of CPU time of our own (three ticks of the kernel's clock), however busy the
    // machine; bounded in case the clock never moves.
    const std::clock_t start = std::clock();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    volatile unsigned spin = 0;
    while (std::clock() - start < CLOCKS_PER_SEC * 3 / 100 &&
           std::chrono::steady_clock::now() < limit)
        spin = spin + 1;
    const auto after = readProcessFigures(getpid());
    ASSERT_TRUE(after);
    EXPECT_GT(after->cpuSeconds, before->cpuSeconds);
    EXPECT_GT(after->residentBytes, 1 << 20);
}

TEST(ProcessFigures, NothingForAProcessThatIsGone) {
    EXPECT_FALSE(readProcessFigures(pid_t(1 << 30)));
}

}  // namespace
}  // namespace loadgen
