#include "bench/loadgen/Stats.h"

#include <algorithm>
#include <cmath>

namespace loadgen {

void LatencyHistogram::record(std::int64_t micros) {
    micros = std::max<std::int64_t>(micros, 0);
    std::size_t index =
        micros < 10'000
            ? std::size_t(micros / 10)
            : std::min<std::size_t>(kFine + std::size_t((micros - 10'000) / 1000), kFine + kCoarse);
    buckets_[index].fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t LatencyHistogram::count() const {
    std::uint64_t total = 0;
    for (const auto& bucket : buckets_) total += bucket.load(std::memory_order_relaxed);
    return total;
}

std::int64_t LatencyHistogram::quantile(double fraction) const {
    const std::uint64_t total = count();
    if (total == 0) return 0;
    // Nearest rank: the smallest sample with at least `fraction` of them at or below it.
    const auto wanted =
        std::max<std::uint64_t>(1, std::uint64_t(std::ceil(fraction * double(total))));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        seen += buckets_[i].load(std::memory_order_relaxed);
        if (seen >= wanted) {
            // The bucket's upper edge: a quantile is never reported better than it was.
            return i < kFine ? std::int64_t(i + 1) * 10
                             : 10'000 + std::int64_t(i - kFine + 1) * 1000;
        }
    }
    return 10'000'000;
}

void LatencyHistogram::reset() {
    for (auto& bucket : buckets_) bucket.store(0, std::memory_order_relaxed);
}

}  // namespace loadgen
