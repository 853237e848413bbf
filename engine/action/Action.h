#pragma once

#include <limits>

namespace engine {

class Node;

// Something a node does over time. Actions are stepped by the director's ActionManager; time
// left over when an action ends is handed back so a container can give it to the next part.
class Action {
  public:
    static constexpr int kNoTag = -1;
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    Node* getTarget() const { return target_; }

    // Binds the action to its node and starts it over (start values are taken now).
    virtual void start(Node* target);
    // Moves on by dt seconds. Returns the seconds left over if the action ended in this step
    // (>= 0), or a negative number while it goes on.
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Seconds; kForever for actions that never end.
    virtual double duration() const = 0;
    // Stopped from outside: it does nothing more, even in the middle of its own step.
    virtual void stop() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  protected:
    Action() = default;

    Node* target_ = nullptr;
    bool stopped_ = false;

  private:
    int tag_ = kNoTag;
};

}  // namespace engine
