/*
 * Checks which side of the design is kept, judged by height divided by width against a limit of
 * 1.77; a landscape frame of 1280x720 gives 0.5625 and so keeps the height.
 */
#include <gtest/gtest.h>

#include "app/DesignFit.h"

namespace {

TEST(DesignFit, TallFramesKeepTheWidthAndOthersTheHeight) {
    struct Case {
        float width, height;
        DesignFit fit;
    };
    const Case cases[] = {
        {720, 1280, DesignFit::KeepWidth},  // 1.7778 in single precision is above 1.77
        {1080, 1920, DesignFit::KeepWidth},  {1080, 2400, DesignFit::KeepWidth},
        {768, 1280, DesignFit::KeepHeight},   // 1.6667
        {1000, 1770, DesignFit::KeepHeight},  // exactly 1.77 is not above it
        {1280, 720, DesignFit::KeepHeight},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseDesignFit(c.width, c.height), c.fit) << c.width << "x" << c.height;
}

}  // namespace
