/*
 * Owns the running actions and advances them once per director step. An added action is started at
 * once, but update() skips it until a later beginStep() clears its flag, so beginStep() has to
 * come before update() in each step. Removal goes through kill(), which marks the entry and stops
 * the action, and sweep(), which frees marked entries unless an update is under way. Lookups and
 * counts pass over marked entries, so a removed action is gone for callers even while its memory
 * remains.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"

namespace engine {

// Defined here because the entries own Action objects, and the header only forward-declares that
// type.
ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

Action* ActionManager::addAction(std::unique_ptr<Action> action, Node* target) {
    // With a null target the action is destroyed here, since ownership has already been passed in.
    if (!action || target == nullptr) return nullptr;
    Action* raw = action.get();
    entries_.push_back(std::make_unique<Entry>(Entry{target, std::move(action)}));
    raw->start(target);
    return raw;
}

void ActionManager::kill(Entry& entry) {
    // Keeps stop() from being called again on an entry that is already finished or removed.
    if (entry.dead) return;
    entry.dead = true;
    entry.action->stop();
}

void ActionManager::sweep() {
    if (updating_) return;
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

void ActionManager::removeAction(Action* action) {
    for (auto& entry : entries_) {
        if (entry->action.get() == action) kill(*entry);
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (auto& entry : entries_) {
        if (entry->target == target) kill(*entry);
    }
    sweep();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (auto& entry : entries_) {
        if (!entry->dead && entry->target == target && entry->action->getTag() == tag) {
            kill(*entry);
            break;
        }
    }
    sweep();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    for (auto& entry : entries_) {
        if (entry->target == target && entry->action->getTag() == tag) kill(*entry);
    }
    sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& entry : entries_) {
        if (!entry->dead && entry->target == target && entry->action->getTag() == tag) {
            return entry->action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [&](const auto& e) { return !e->dead && e->target == target; }));
}

std::size_t ActionManager::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

void ActionManager::clear() {
    for (auto& entry : entries_) kill(*entry);
    sweep();
    // Pauses are kept per node, apart from the actions, so removing a node's actions leaves it
    // paused; only resumeTarget() and this call lift that.
    pausedTargets_.clear();
}

void ActionManager::pauseTarget(const Node* target) { pausedTargets_.insert(target); }

void ActionManager::resumeTarget(const Node* target) { pausedTargets_.erase(target); }

bool ActionManager::isTargetPaused(const Node* target) const {
    return pausedTargets_.contains(target);
}

void ActionManager::beginStep() {
    for (auto& entry : entries_) entry->startedThisStep = false;
}

void ActionManager::update(double dt) {
    // Entries are stable heap objects and are only freed after the loop, so a callback may
    // stop any action (its own too) or add new ones (they start stepping next update).
    updating_ = true;
    // Fixed before the loop: with 3 entries, a fourth added by a callback is not visited in this
    // pass.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.dead || entry.startedThisStep || pausedTargets_.contains(entry.target)) continue;
        entry.action->step(dt);
        // An action that ends by itself is only marked, without a call to stop().
        if (!entry.dead && entry.action->isDone()) entry.dead = true;
    }
    updating_ = false;
    sweep();
}

}  // namespace engine
