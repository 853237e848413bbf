#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/artgen/Mp3Encoder.h"
#include "tools/artgen/Music.h"
#include "tools/artgen/SoundEffects.h"

namespace artgen {
namespace {

double rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
}

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(artgenMusic, LastsTwentyToFortySecondsAndLoopsWithoutAJump) {
    const synth::Sound theme = composeTheme();
    EXPECT_GE(theme.seconds(), 20.0);
    EXPECT_LE(theme.seconds(), 40.0);
    EXPECT_LE(peak(theme.samples), 1.0f);
    EXPECT_GT(peak(theme.samples), 0.5f);
    const std::vector<float>& s = theme.samples;
    // Across the loop point the wave moves no more than it does between neighbouring samples
    // anywhere in the tune, and neither end is loud.
    float steepest = 0;
    for (size_t i = 1; i < s.size(); ++i) steepest = std::max(steepest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), steepest);
    EXPECT_LT(std::fabs(s.front() - s.back()), 0.01f);
    const size_t tenMs = static_cast<size_t>(theme.sampleRate / 100);
    EXPECT_LT(rms(s, s.size() - tenMs, tenMs), 0.02);
    // It is music, not silence, through the middle.
    EXPECT_GT(rms(s, s.size() / 2, theme.sampleRate), 0.05);
}

TEST(artgenSoundEffects, AreShortAudibleAndDistinct) {
    const synth::Sound effects[] = {makeButtonPress(),  makeDiceRoll(), makeWalkStep(),
                                    makeNotification(), makeCapture(),  makeDotHome(),
                                    makeWin()};
    for (const synth::Sound& e : effects) {
        EXPECT_GT(e.seconds(), 0.05);
        EXPECT_LT(e.seconds(), 2.0);
        EXPECT_GT(peak(e.samples), 0.5f);
        EXPECT_LE(peak(e.samples), 1.0f);
        // Starts and ends quietly, so nothing clicks.
        EXPECT_LT(std::fabs(e.samples.front()), 0.05f);
        EXPECT_LT(std::fabs(e.samples.back()), 0.05f);
    }
    // The dice sound fills the 0.56 s roll; a step fits between steps 0.18 s apart.
    EXPECT_GE(effects[1].seconds(), 0.5);
    EXPECT_LE(effects[2].seconds(), 0.18);
    // Short enough that the sounds of one move never pile up on the next move's.
    EXPECT_LE(effects[4].seconds(), 0.6);
    EXPECT_LE(effects[5].seconds(), 0.8);
    EXPECT_LE(effects[6].seconds(), 2.0);
    for (size_t a = 0; a < std::size(effects); ++a) {
        for (size_t b = a + 1; b < std::size(effects); ++b) {
            const size_t n = std::min(effects[a].samples.size(), effects[b].samples.size());
            double difference = 0;
            for (size_t i = 0; i < n; ++i)
                difference = std::max(
                    difference,
                    std::fabs(static_cast<double>(effects[a].samples[i] - effects[b].samples[i])));
            EXPECT_GT(difference, 0.2) << a << " and " << b;
        }
    }
}

TEST(artgenMp3Encoding, WritesFramesForShortAndEmptySounds) {
    synth::Sound beep;
    beep.samples.assign(4410, 0.0f);
    for (size_t i = 0; i < beep.samples.size(); ++i)
        beep.samples[i] = static_cast<float>(0.5 * std::sin(i * 0.06));
    const auto bytes = encodeMp3(beep, 96);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GT(bytes->size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0xff);
    EXPECT_TRUE(encodeMp3(synth::Sound{}, 96).has_value());
}

}  // namespace
}  // namespace artgen
