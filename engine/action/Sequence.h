#pragma once

#include <memory>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

// Runs its parts one after the other; the time left when one ends goes to the next.
class Sequence : public Action {
  public:
    template <class... Parts>
    static std::unique_ptr<Sequence> create(std::unique_ptr<Parts>... parts) {
        std::vector<std::unique_ptr<Action>> list;
        (list.push_back(std::move(parts)), ...);
        return create(std::move(list));
    }
    static std::unique_ptr<Sequence> create(std::vector<std::unique_ptr<Action>> parts);
    explicit Sequence(std::vector<std::unique_ptr<Action>> parts);

    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return current_ >= parts_.size(); }
    double duration() const override;
    void stop() override;

  private:
    std::vector<std::unique_ptr<Action>> parts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace engine
