#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

// Callbacks by (target, key) on a clock the owner advances. Deadlines are absolute times on
// that clock, so a wait of 0.56 s fires in the update that reaches 0.56 s (1e-9 tolerance) and
// never before, whatever the step sizes.
class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();
    static constexpr double kTolerance = 1e-9;

    // `clock` (seconds) must outlive the scheduler; the owner moves it forward, then calls update.
    explicit Scheduler(const double& clock);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // interval 0 = every update. Fires repeat + 1 times (kRepeatForever: until unscheduled);
    // the first time after `delay`, or after `interval` when there is no delay. A pending
    // (target, key) is replaced. dt given to the callback: seconds since it last fired (or was
    // scheduled).
    void schedule(const void* target, const std::string& key, Callback callback,
                  double interval = 0, unsigned repeat = kRepeatForever, double delay = 0);
    void scheduleOnce(const void* target, const std::string& key, Callback callback, double delay);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAll(const void* target);
    bool isScheduled(const void* target, const std::string& key) const;
    // A paused target's timers keep the time they had left and wait; timers scheduled for it
    // while paused wait too. Resuming counts their time on from where it stopped.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;
    void clear();
    std::size_t size() const;
    // The earliest deadline still ahead of the clock; infinity when there is none.
    double nextDeadline() const;

    // Fires what is due at the clock's time, earliest deadline first. Callbacks may schedule and
    // unschedule anything; timers added during an update wait for the next one.
    void update(float dt);

  private:
    struct Timer;

    const double& clock_;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::unordered_set<const void*> pausedTargets_;
    std::uint64_t nextSequence_ = 0;
};

}  // namespace engine
