/*
 * Checks the latency histogram through what it reports: samples are recorded, then a quantile is
 * compared with the upper edge of the bucket that holds the sample of that rank. A table covers
 * ranks and bucket borders, and a separate test covers reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bench/loadgen/Stats.h"

namespace loadgen {
namespace {

struct QuantileCase {
    const char* name;
    std::vector<std::pair<std::int64_t, int>> samples;  // value in us, how many
    double fraction;
    std::int64_t expected;  // the upper edge of the sample's bucket
};

// Of 100 samples, fraction 0.99 picks rank 99, still a 500, and reports 510; 0.999 picks rank 100,
// the 50'000, and reports 51'000. The edges show steps of 10 us below 10'000 and of 1'000 from
// there on.
class LatencyQuantiles : public ::testing::TestWithParam<QuantileCase> {};

TEST_P(LatencyQuantiles, ReportTheNearestRankAtItsBucketEdge) {
    LatencyHistogram histogram;
    for (const auto& [value, count] : GetParam().samples)
        for (int i = 0; i < count; ++i) histogram.record(value);
    EXPECT_EQ(histogram.quantile(GetParam().fraction), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LatencyQuantiles,
    ::testing::Values(QuantileCase{"empty", {}, 0.99, 0},
                      QuantileCase{"median", {{500, 50}, {900, 50}}, 0.5, 510},
                      // One slow sample in a hundred is the p99.9 and not the p99.
                      QuantileCase{"p99_of_100", {{500, 99}, {50'000, 1}}, 0.99, 510},
                      QuantileCase{"p999_of_100", {{500, 99}, {50'000, 1}}, 0.999, 51'000},
                      QuantileCase{"last_fine_bucket", {{9'999, 1}}, 0.5, 10'000},
                      QuantileCase{"first_coarse_bucket", {{10'000, 1}}, 0.5, 11'000},
                      QuantileCase{"negative_is_zero", {{-5, 1}}, 0.5, 10},
                      QuantileCase{"beyond_ten_seconds", {{60'000'000, 1}}, 0.5, 10'011'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LatencyHistogram, ResetForgetsTheWarmUp) {
    LatencyHistogram histogram;
    histogram.record(80'000);
    histogram.reset();
    histogram.record(300);
    EXPECT_EQ(histogram.count(), 1u);
    // Fraction 1.0 asks for the largest sample, so a surviving 80'000 would show here as a far
    // higher edge than 310.
    EXPECT_EQ(histogram.quantile(1.0), 310);
}

}  // namespace
}  // namespace loadgen
