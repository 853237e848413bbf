/*
 * Puts a photo on an avatar through one child sprite, added on first use and reused later. A null
 * or empty photo leaves the avatar unchanged.
 */
#include "app/PhotoPicture.h"

#include <algorithm>

#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

void showPhoto(engine::Node& avatar, std::shared_ptr<engine::Texture> photo) {
    if (!photo || photo->width() <= 0 || photo->height() <= 0) return;
    auto* shown = dynamic_cast<engine::Sprite*>(avatar.getChildByName("photo"));
    if (shown == nullptr) {
        auto sprite = engine::Sprite::create();
        sprite->setName("photo");
        shown = avatar.addChild(std::move(sprite), 1);
    }
    // The size is read before the photo is moved into the frame, which leaves the pointer empty.
    const float w = static_cast<float>(photo->width());
    const float h = static_cast<float>(photo->height());
    engine::SpriteFrame frame;
    frame.texture = std::move(photo);
    frame.rect = {0, 0, w, h};
    frame.originalSize = {w, h};
    shown->setSpriteFrame(frame);
    const engine::Size box = avatar.getContentSize();
    // The smaller ratio fits the whole photo in the box: 200 by 100 in a 100 by 100 box gives
    // min(0.5, 1) = 0.5. An avatar without a size leaves the scale at 1.
    const float scale =
        box.width > 0 && box.height > 0 ? std::min(box.width / w, box.height / h) : 1;
    shown->setScale(scale);
    shown->setPosition(box.width / 2, box.height / 2);
}
