#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace loadgen {

// Round trips in a fixed histogram shared by every I/O thread: 10 us steps up to 10 ms, then
// 1 ms steps up to 10 s; anything longer lands in the last bucket.
class LatencyHistogram {
  public:
    void record(std::int64_t micros);
    // The value (us) below which `fraction` of the samples lie; 0 with no samples.
    std::int64_t quantile(double fraction) const;
    std::uint64_t count() const;
    void reset();

  private:
    static constexpr int kFine = 1000;     // 0 .. 10 ms by 10 us
    static constexpr int kCoarse = 10000;  // 10 ms .. 10 s by 1 ms
    std::array<std::atomic<std::uint64_t>, kFine + kCoarse + 1> buckets_{};
};

// What the players saw, summed over all of them.
struct Counters {
    std::atomic<std::uint64_t> connected{0};
    std::atomic<std::uint64_t> signedUp{0};
    std::atomic<std::uint64_t> eventsIn{0};  // every "res" event received
    std::atomic<std::uint64_t> requestsOut{0};
    std::atomic<std::uint64_t> moves{0};  // echoed move messages
    std::atomic<std::uint64_t> chats{0};  // chat messages relayed back to their sender
    std::atomic<std::uint64_t> matchesStarted{0};
    std::atomic<std::uint64_t> matchesFinished{0};
    std::atomic<std::uint64_t> errors{0};
    std::atomic<std::uint64_t> closes{0};  // connections the server ended
    std::atomic<std::uint64_t> ended{0};   // connections ended by either side
};

}  // namespace loadgen
