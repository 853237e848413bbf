/*
 * Provides the fixture the app tests build on: it resets the shared Director around each test and
 * points its files at a folder named after the process and the test, so parallel processes do not
 * collide.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Director.h"
#include "engine/files/Files.h"

// Each test gets an empty writable folder, so the settings store starts empty.
class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quadrazo-app-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that had the same process number and did not
        // reach TearDown().
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Director::instance().reset();
        engine::Director::instance().files().setWritablePath(folder_.string());
    }
    void TearDown() override {
        engine::Director::instance().reset();
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
};
