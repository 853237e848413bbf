/*
 * Keeps timers in a list and fires those whose deadline the clock has reached. The owner advances
 * the clock first and then calls update, which collects the due timers into a list of its own,
 * sorts them and runs their callbacks. Callbacks may change the timer list meanwhile, so the flags
 * on each timer, not its place in the list, decide whether it still fires. Pausing turns a
 * deadline into time left, and resuming turns it back.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

// Shared by timers_ and the list of a running update. Setting cancelled is what stops a timer;
// removal from timers_ alone would not.
struct Scheduler::Timer {
    const void* target;
    std::string key;
    Callback callback;
    double interval;
    // Fires left after the next one; kRepeatForever never counts down.
    unsigned repeatsLeft;
    double deadline;
    double lastFired;
    std::uint64_t sequence;
    bool everyStep;
    bool cancelled = false;
    bool paused = false;
    // While paused: seconds from the pause to the deadline.
    double leftWhenPaused = 0;
};

Scheduler::Scheduler(const double& clock) : clock_(clock) {}

// The delay replaces only the first interval: scheduled at 0 with interval 2, repeat 2 and delay
// 0.5, it fires at 0.5, 2.5 and 4.5.
void Scheduler::schedule(const void* target, const std::string& key, Callback callback,
                         double interval, unsigned repeat, double delay) {
    // Comes before the empty check, so scheduling an empty callback just removes the pending
    // timer.
    unschedule(target, key);
    if (!callback) return;
    const double now = clock_;
    interval = std::max(0.0, interval);
    delay = std::max(0.0, delay);
    auto timer = std::make_shared<Timer>(Timer{
        .target = target,
        .key = key,
        .callback = std::move(callback),
        .interval = interval,
        .repeatsLeft = repeat,
        .deadline = now + (delay > 0 ? delay : interval),
        .lastFired = now,
        .sequence = nextSequence_++,
        .everyStep = interval <= 0,
    });
    if (pausedTargets_.contains(target)) {
        timer->paused = true;
        timer->leftWhenPaused = timer->deadline - now;
    }
    timers_.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(const void* target, const std::string& key, Callback callback,
                             double delay) {
    schedule(target, key, std::move(callback), 0, 0, delay);
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    for (auto& timer : timers_) {
        if (!timer->cancelled && timer->target == target && timer->key == key) {
            timer->cancelled = true;
        }
    }
    std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
}

// The target's paused mark stays, so timers scheduled for it later wait until resumeTarget.
void Scheduler::unscheduleAll(const void* target) {
    for (auto& timer : timers_) {
        if (timer->target == target) timer->cancelled = true;
    }
    std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
        return !t->cancelled && t->target == target && t->key == key;
    });
}

void Scheduler::pauseTarget(const void* target) {
    // A second pause must change nothing: the clock has moved on since the first, and computing
    // the time left again would shrink it.
    if (!pausedTargets_.insert(target).second) return;
    for (auto& timer : timers_) {
        if (timer->cancelled || timer->target != target) continue;
        timer->paused = true;
        timer->leftWhenPaused = std::max(0.0, timer->deadline - clock_);
    }
}

// A timer due at 2 and paused at 1.5 has 0.5 left; resumed at 10, it is due at 10.5.
void Scheduler::resumeTarget(const void* target) {
    if (pausedTargets_.erase(target) == 0) return;
    for (auto& timer : timers_) {
        if (!timer->paused || timer->target != target) continue;
        timer->paused = false;
        timer->lastFired = clock_;
        // A timer that was due (an every-step one) fires in the next update.
        timer->deadline = clock_ + timer->leftWhenPaused;
    }
}

bool Scheduler::isTargetPaused(const void* target) const { return pausedTargets_.contains(target); }

void Scheduler::clear() {
    // Marked as well as removed, so that a running update skips those it has yet to fire.
    for (auto& timer : timers_) timer->cancelled = true;
    timers_.clear();
    pausedTargets_.clear();
}

std::size_t Scheduler::size() const { return timers_.size(); }

double Scheduler::nextDeadline() const {
    double earliest = std::numeric_limits<double>::infinity();
    for (const auto& timer : timers_) {
        // Timers already due are left out, as are every-step ones waiting at -1.
        if (!timer->cancelled && !timer->paused && timer->deadline > clock_ + kTolerance) {
            earliest = std::min(earliest, timer->deadline);
        }
    }
    return earliest;
}

void Scheduler::update(float dt) {
    const double now = clock_;
    // Timers live in shared pointers so a callback may unschedule (or replace) any of them,
    // itself included, while this loop still holds it.
    std::vector<std::shared_ptr<Timer>> due;
    for (const auto& timer : timers_) {
        if (!timer->cancelled && !timer->paused && timer->deadline <= now + kTolerance)
            due.push_back(timer);
    }
    // Equal deadlines fire in the order they were scheduled.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->deadline != b->deadline ? a->deadline < b->deadline : a->sequence < b->sequence;
    });
    // One timer makes up all its missed firings before the next timer gets its turn.
    for (const auto& timer : due) {
        // Catches up when the step is longer than the interval.
        // A callback may pause the timer's own target.
        while (!timer->cancelled && !timer->paused && timer->deadline <= now + kTolerance) {
            // A timed firing counts from its deadline, not from the late clock, so intervals do
            // not drift. With interval 0.5 and a clock that jumps from 0 to 1.6, it fires for 0.5,
            // 1.0 and 1.5, each with dt 0.5, and is next due at 2.0.
            const double firedAt = timer->everyStep ? now : timer->deadline;
            const auto elapsed =
                static_cast<float>(timer->everyStep ? std::min<double>(dt, now - timer->lastFired)
                                                    : firedAt - timer->lastFired);
            timer->lastFired = firedAt;
            const bool last = timer->repeatsLeft == 0;
            if (!last && timer->repeatsLeft != kRepeatForever) --timer->repeatsLeft;
            // Set before the callback, so during its last firing the key already counts as free
            // and can be scheduled again.
            if (last) timer->cancelled = true;
            timer->deadline = timer->everyStep ? now + 1 : timer->deadline + timer->interval;
            // `due` keeps the timer (and so this function) alive even if the callback replaces it.
            timer->callback(elapsed);
            if (timer->everyStep && !timer->cancelled) {
                // Fires again in the next update, whatever its size.
                timer->deadline = -1;
                // With the deadline at -1 the loop condition would stay true and the loop would
                // not end.
                break;
            }
        }
    }
    std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
}

}  // namespace engine
