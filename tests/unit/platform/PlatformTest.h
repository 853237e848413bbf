/*
 * Gives the platform tests a clean copy of the shared state, the director and the native event
 * slots, before each test and clears it again afterwards.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/scene/Scene.h"
#include "platform/NativeEvents.h"

// A headless director with an empty running scene, an empty writable folder and no handlers.
class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep test programs running side by side out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("quadrazo-platform-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        auto& director = engine::Director::instance();
        director.reset();
        director.files().setWritablePath(folder_.string());
        platform::NativeEvents::instance().clearAll();
        director.runWithScene(engine::Scene::create());
        // A plain pointer that does not own the scene; do not use it after the director is reset.
        scene_ = director.getRunningScene();
    }
    void TearDown() override {
        // Handlers may capture a derived fixture, so they go before its members are destroyed.
        platform::NativeEvents::instance().clearAll();
        engine::Director::instance().reset();
        std::filesystem::remove_all(folder_);
    }

    static void advance(double seconds) { engine::Director::instance().advance(seconds); }
    static constexpr double kFrame = 1.0 / 60;

    std::filesystem::path folder_;
    engine::Scene* scene_ = nullptr;
};
