#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

// A picture button (anchor 0.5, 0.5; content size = the normal picture). Pictures are
// sprite-frame names or files (frames are tried first). The callback runs when a touch that
// began on the button ends on it while the button and all its ancestors are enabled.
class Button : public Node {
  public:
    using Callback = std::function<void(Button*)>;

    static std::unique_ptr<Button> create(const std::string& normal,
                                          const std::string& pressed = "",
                                          const std::string& disabled = "");
    Button(const std::string& normal, const std::string& pressed, const std::string& disabled);

    void loadTextures(const std::string& normal, const std::string& pressed = "",
                      const std::string& disabled = "");
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled);
    bool isEnabled() const override { return enabled_; }
    // The pressed look: the normal picture at this opacity (used when there is no pressed
    // picture).
    void setPressedOpacity(std::uint8_t opacity) { pressedOpacity_ = opacity; }
    bool isPressed() const { return pressed_; }
    void setSwallowTouches(bool swallow);

    const std::string& getNormalFile() const { return normalFile_; }
    const std::string& getPressedFile() const { return pressedFile_; }
    const std::string& getDisabledFile() const { return disabledFile_; }
    std::string getFileName() const override { return normalFile_; }

  protected:
    void draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) override;

  private:
    bool hit(Vec2 world) const;
    bool ancestorsEnabled() const;

    std::string normalFile_, pressedFile_, disabledFile_;
    std::optional<SpriteFrame> normal_, pressedLook_, disabled_;
    Callback callback_;
    bool enabled_ = true;
    bool pressed_ = false;
    std::optional<std::uint8_t> pressedOpacity_;
};

}  // namespace engine
