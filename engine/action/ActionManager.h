#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action. Stopping an action (or destroying its node) during a step only
// marks it; it is freed after the step, so a callback may stop or remove anything.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target now; it is first stepped in the next update.
    Action* addAction(std::unique_ptr<Action> action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    // The first one with the tag.
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActions(const Node* target) const;
    std::size_t size() const;
    void clear();
    // A paused target's actions hold still (and actions it starts while paused wait with them)
    // until it is resumed; they then go on from where they stood.
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    // Called at the start of every director step: actions added from now on (by timers, queued
    // work or other actions of this step) start at the step's end time and wait for the next.
    void beginStep();
    void update(double dt);

  private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
        bool dead = false;
        bool startedThisStep = true;
    };
    void kill(Entry& entry);
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_set<const Node*> pausedTargets_;
    bool updating_ = false;
};

}  // namespace engine
