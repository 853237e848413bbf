#pragma once

#include <gtest/gtest.h>

#include "engine/core/Director.h"

namespace engine::testing {

// Every test starts and ends on a clean director at time 0, 720 x 1280, no renderer.
class CleanDirector : public ::testing::Test {
  protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }

    static void clean() {
        Director& d = Director::instance();
        d.reset();
        d.setRenderer(nullptr);
        d.setFrameInterval(1.0 / 60);
        d.setDesignSize(720, 1280, FitPolicy::FixedWidth);
        d.setFrameSize(720, 1280);
    }

    Director& director = Director::instance();
};

}  // namespace engine::testing
