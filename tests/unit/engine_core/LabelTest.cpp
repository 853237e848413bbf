/*
 * Checks how a label gets its content size and when it replaces its texture, using a font file
 * name that does not exist.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "tests/unit/engine_core/CleanDirector.h"

namespace engine {
namespace {

using engine_Label = testing::CleanDirector;

TEST_F(engine_Label, ContentSizeIsTheTextSizeOrTheBox) {
    auto label = Label::createWithTTF("Quadrazo", "no-such-font.ttf", 32);
    const Size text = label->getContentSize();
    // Only lower bounds, since the exact size depends on the font that ends up being used.
    EXPECT_GT(text.width, 32);
    EXPECT_GT(text.height, 16);
    label->setString("Q");
    EXPECT_LT(label->getContentSize().width, text.width);
    // A box takes the place of the measured text size, however short the text is.
    label->setDimensions({300, 100});
    EXPECT_EQ(label->getContentSize(), (Size{300, 100}));
    EXPECT_EQ(label->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
}

TEST_F(engine_Label, RendersAgainOnlyWhenTextOrStyleChanged) {
    auto label = Label::createWithTTF("12", "no-such-font.ttf", 24);
    const Texture* first = label->getTexture().get();
    ASSERT_NE(first, nullptr);
    label->setString("12");
    // The label already has this text and is already white, so neither call may produce a new
    // texture.
    label->setTextColor({255, 255, 255, 255});
    EXPECT_EQ(label->getTexture().get(), first) << "nothing changed";
    label->setString("13");
    const Texture* second = label->getTexture().get();
    EXPECT_NE(second, first);
    label->enableOutline({0, 0, 0, 255}, 2);
    label->setBold(true);
    EXPECT_NE(label->getTexture().get(), second);
}

}  // namespace
}  // namespace engine
