#pragma once

#include <functional>
#include <memory>

#include "engine/action/InstantAction.h"

namespace engine {

// Calls back once. The callback may stop actions or remove nodes, its own included.
class CallFunc : public InstantAction {
  public:
    static std::unique_ptr<CallFunc> create(std::function<void()> callback);
    explicit CallFunc(std::function<void()> callback) : callback_(std::move(callback)) {}

  protected:
    void execute() override;

  private:
    std::function<void()> callback_;
};

}  // namespace engine
