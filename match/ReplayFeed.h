#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "online/MatchRecordReader.h"

// A kept match record turned into what the match scene replays: each roll, each choice of a
// dot, each turn that ran out and each player who left, with when it happened. The scene's own
// rules play everything in between, as they did in the match.
class ReplayFeed {
  public:
    enum class Kind { Roll, Pick, TimeOut, Left };
    struct Step {
        Kind kind = Kind::Roll;
        int seat = 0;   // 0..3
        int value = 0;  // the roll's number, or the picked dot
        double atSeconds = 0;
    };
    static constexpr int kSpeeds[] = {1, 4};

    static engine::Result<ReplayFeed> fromRecord(online::MatchRecord record);

    const online::MatchRecord& record() const { return record_; }
    const std::vector<Step>& steps() const { return steps_; }
    bool done() const { return next_ >= steps_.size(); }
    const Step& next() const { return steps_[next_]; }
    void stepTaken() { ++next_; }
    // How long after the step before it the next one comes, as played divided by the speed.
    double waitBeforeNext() const;
    int speed() const { return speed_; }
    void setSpeed(int speed);
    // The record's dice checked with the derivation every device and the verifier use.
    const std::string& verdict() const { return verdict_; }

  private:
    online::MatchRecord record_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int speed_ = 1;
    std::string verdict_;
};
