#pragma once

#include <cstdint>

namespace sim {

// The 48-bit generator of the drand48 family with its state held here, so that every match
// draws its own numbers whatever thread plays it. next() gives what lrand48 would.
class Lcg48 {
  public:
    static constexpr std::uint64_t kMask = (std::uint64_t{1} << 48) - 1;

    explicit Lcg48(std::uint64_t state) : state_(state & kMask) {}

    // The state srand48(seed) leaves.
    static Lcg48 fromSeed(std::uint32_t seed) {
        return Lcg48((std::uint64_t{seed} << 16) | 0x330E);
    }

    // Non-negative, 31 bits.
    long next() {
        state_ = (0x5DEECE66DULL * state_ + 0xB) & kMask;
        return static_cast<long>(state_ >> 17);
    }

    // lo + next() mod (hi - lo + 1), as the game's getRandom(lo, hi).
    int between(int lo, int hi) { return lo + static_cast<int>(next() % (hi - lo + 1)); }

    std::uint64_t state() const { return state_; }

  private:
    std::uint64_t state_;
};

}  // namespace sim
