/*
 * Puts the client's singletons into a known state around each test and lets a test play the server
 * without a socket. Derived fixtures must call this SetUp first, because it sets io and folder_
 * and resets the settings they build on.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "online/SEngineIO.h"
#include "protocol/Envelope.h"

// A fresh client with a known cipher key and an empty writable folder for each test.
class OnlineTest : public ::testing::Test {
  protected:
    static constexpr const char* kTestKey = "k3yForTest5only0";

    void SetUp() override {
        // Process id and test name keep tests that run side by side out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("quadrazo-online-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Director::instance().reset();
        engine::Director::instance().files().setWritablePath(folder_.string());
        GameController::getInstance()->clientConfig.cipherKey = kTestKey;
        GameController::getInstance()->clientConfig.accessKey = "acc3ss00";
        io = SEngineIO::getInstance();
        io->resetForTesting();
    }
    void TearDown() override {
        io->resetForTesting();
        engine::Director::instance().reset();
        std::filesystem::remove_all(folder_);
    }

    // As the server would send it.
    static std::string seal(const std::string& envelope) {
        return protocol::sealEnvelope(envelope, kTestKey);
    }
    // Goes in sealed at onResponse, so the client's own opening and parsing run, and the effects
    // can be checked right after the call.
    void receive(const std::string& envelope) { io->onResponse(seal(envelope)); }

    SEngineIO* io = nullptr;
    std::filesystem::path folder_;
};
