/*
 * Holds parts that share one target and are given the same time steps, each keeping its own
 * progress.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

// Runs its parts together; ends with the longest.
class Spawn : public Action {
  public:
    // Takes separate actions of different types and gathers them in a vector by moving, because
    // unique_ptrs can't be copied out of an initializer list.
    template <class... Parts>
    static std::unique_ptr<Spawn> create(std::unique_ptr<Parts>... parts) {
        std::vector<std::unique_ptr<Action>> list;
        (list.push_back(std::move(parts)), ...);
        return create(std::move(list));
    }
    static std::unique_ptr<Spawn> create(std::vector<std::unique_ptr<Action>> parts);
    explicit Spawn(std::vector<std::unique_ptr<Action>> parts);

    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override;
    void stop() override;

  private:
    std::vector<std::unique_ptr<Action>> parts_;
    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace engine
