#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

// A background picture with a tick picture over it when selected (anchor 0.5, 0.5). A tap
// toggles it and calls back; setSelected does not call back.
class CheckBox : public Node {
  public:
    using Callback = std::function<void(CheckBox*, bool selected)>;

    static std::unique_ptr<CheckBox> create(const std::string& background, const std::string& tick);
    CheckBox(const std::string& background, const std::string& tick);

    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const override { return enabled_; }
    std::string getFileName() const override { return backgroundFile_; }

  protected:
    void draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) override;

  private:
    std::string backgroundFile_, tickFile_;
    std::optional<SpriteFrame> background_, tick_;
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
    bool pressed_ = false;
};

}  // namespace engine
