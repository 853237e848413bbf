#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "tests/support/EventWait.h"

namespace {

using engine::Audio;
using quadrazo::test::ScopedEnvironment;
using quadrazo::test::TempFolder;

// A short mono 16-bit PCM tone, enough for the mixer to decode and play.
std::string toneWav() {
    constexpr std::uint32_t kRate = 22050;
    constexpr std::uint32_t kSamples = kRate / 10;
    std::string wav;
    auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    wav += "RIFF";
    put(36 + kSamples * 2, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(kSamples * 2, 4);
    for (std::uint32_t i = 0; i < kSamples; ++i) put((i / 25) % 2 ? 0x2000 : 0xe000, 2);
    return wav;
}

// The audio thread mixes on its own time; a loaded machine may take a while to run it.
bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        SDL_Delay(5);
    }
    return true;
}

class services_Audio : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.write("sounds/sfx_btn_press.wav", toneWav());
        folder.write("sounds/bgm.wav", toneWav());
        folder.write("sounds/broken.wav", "RIFF but nothing a decoder can use");
        files.addContentRoot(folder.path());
        files.setSearchPaths({"sounds"});
    }

    // Every kind of request, including files that are missing or cannot be decoded.
    static void playEverything(Audio& audio) {
        audio.preloadEffect("sfx_btn_press.wav");
        audio.preloadMusic("bgm.wav");
        audio.preloadEffect("missing.wav");
        audio.playMusic("bgm.wav", true);
        audio.playEffect("sfx_btn_press.wav");
        audio.playEffect("sfx_btn_press.wav", true);
        audio.playEffect("missing.wav");
        audio.playEffect("broken.wav");
        audio.playMusic("missing.mp3", false);
        audio.pauseAll();
        audio.resumeAll();
        audio.stopAll();
    }

    const std::vector<std::string> expectedHistory = {
        "music:bgm.wav",
        "effect:sfx_btn_press.wav",
        "effect:sfx_btn_press.wav",
        "effect:missing.wav",
        "effect:broken.wav",
        "music:missing.mp3",
        "pause",
        "resume",
        "stop",
    };

    TempFolder folder;
    engine::Files files;
};

TEST_F(services_Audio, WithoutDeviceEveryRequestIsRecordedInOrder) {
    Audio audio(files, false);
    EXPECT_FALSE(audio.hasDevice());
    playEverything(audio);
    EXPECT_EQ(audio.history(), expectedHistory);
    audio.clearHistory();
    EXPECT_TRUE(audio.history().empty());
}

TEST_F(services_Audio, AnEveningOfSoundsKeepsOnlyTheRecentHistory) {
    // Hundreds of matches once grew this record by about 120 KB each, for ever.
    Audio audio(files, false);
    constexpr int kPlays = 100'000;
    std::size_t largest = 0;
    for (int i = 0; i < kPlays; ++i) {
        audio.playEffect("step" + std::to_string(i % 7) + ".mp3");
        largest = std::max(largest, audio.history().size());
    }
    audio.stopAll();
    EXPECT_LE(largest, 2048u);
    ASSERT_GE(audio.history().size(), 1024u);
    EXPECT_EQ(audio.history().back(), "stop");
    // What remains is the newest requests, in order.
    const std::size_t n = audio.history().size();
    for (std::size_t back = 2; back <= 1024; ++back) {
        const int play = kPlays - static_cast<int>(back - 1);
        ASSERT_EQ(audio.history()[n - back], "effect:step" + std::to_string(play % 7) + ".mp3");
    }
}

TEST_F(services_Audio, WithDeviceSoundsPlayAndHistoryIsTheSame) {
    ScopedEnvironment environment;
    environment.set("SDL_AUDIODRIVER", "dummy");
    Audio audio(files, true);
    ASSERT_TRUE(audio.hasDevice());
    playEverything(audio);
    audio.playMusic("bgm.wav", false);
    audio.playEffect("sfx_btn_press.wav");
    EXPECT_EQ(audio.history().size(), expectedHistory.size() + 2);
    EXPECT_TRUE(
        std::equal(expectedHistory.begin(), expectedHistory.end(), audio.history().begin()));
    // Destroying the player while sounds are still playing must be safe.
}

// SDL's dummy driver runs the mixer as a real device would, without a speaker: the effect
// and the music must take a channel and come out of the mixer as samples that are not silence.
TEST_F(services_Audio, WithDeviceSoundsReachTheMixerAndAreMixed) {
    ScopedEnvironment environment;
    environment.set("SDL_AUDIODRIVER", "dummy");
    Audio audio(files, true);
    ASSERT_TRUE(audio.hasDevice());
    audio.playEffect("missing.wav");
    audio.playEffect("broken.wav");
    EXPECT_EQ(audio.playingChannels(), 0) << "a sound that cannot be read takes no channel";

    audio.playEffect("sfx_btn_press.wav", true);
    EXPECT_EQ(audio.playingChannels(), 1);
    EXPECT_TRUE(waitUntil([&audio] { return audio.soundedSamples() > 0; }))
        << "the mixer never put the effect out";
    audio.stopAll();
    EXPECT_EQ(audio.playingChannels(), 0);

    audio.playMusic("bgm.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    const std::uint64_t before = audio.soundedSamples();
    EXPECT_TRUE(waitUntil([&audio, before] { return audio.soundedSamples() > before; }))
        << "the mixer never put the music out";
    audio.stopAll();
    EXPECT_FALSE(audio.isMusicPlaying());
}

}  // namespace

// A machine without a sound card: ALSA knows no device (an empty configuration stands in for a
// bare one, whatever cards this machine has). The game plays silently and says so in one line
// of its own, not ALSA's page of complaints.
TEST_F(services_Audio, WithoutASoundCardOneLineSaysSoAndRequestsAreStillRecorded) {
    folder.write("alsa.conf", "");
    ScopedEnvironment environment;
    environment.set("SDL_AUDIODRIVER", "alsa");
    environment.set("ALSA_CONFIG_PATH", folder.path() + "/alsa.conf");
    ::testing::internal::CaptureStderr();
    std::string said;
    {
        Audio audio(files, true);
        said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(audio.hasDevice());
        playEverything(audio);
        EXPECT_EQ(audio.history(), expectedHistory);
    }
    if (said.find("not available") != std::string::npos)
        GTEST_SKIP() << "this SDL was built without ALSA: " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
}
