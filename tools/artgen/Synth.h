#pragma once

#include <cstdint>
#include <vector>

// Small building blocks for the game's sounds: voices rendered to sample buffers and a mono
// track they are mixed into.
namespace artgen::synth {

inline constexpr int kSampleRate = 44100;

// A mono sound, samples in -1..1.
struct Sound {
    int sampleRate = kSampleRate;
    std::vector<float> samples;

    double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

// Deterministic noise, so every build makes the same sounds.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    // Uniform in -1..1.
    double next();
    // Uniform in 0..1.
    double unit() { return (next() + 1) / 2; }

  private:
    std::uint32_t state_;
};

double midiToHz(double note);

using Voice = std::vector<float>;

// Struck bar: a bright attack over a warm decaying tone.
Voice mallet(double hz, double seconds);
// Round plucked bass.
Voice bass(double hz, double seconds);
// Soft sustained chord tone with slow attack and release.
Voice pad(double hz, double seconds);
// Low thump with a falling pitch.
Voice kick();
// Short bright tick of filtered noise.
Voice hat(Noise& noise);
// Bell partials (for the notification).
Voice bell(double hz, double seconds);
// A knock: a resonant tone with a noisy edge (dice, steps, presses).
Voice knock(double hz, double seconds, double noisiness, Noise& noise);

class Track {
  public:
    // With `wraps`, whatever rings past the end continues from the start, so the track loops
    // without a seam.
    Track(double seconds, bool wraps);
    void mix(double atSeconds, const Voice& voice, double gain);
    // Scales to the given peak and returns the sound.
    Sound finish(double peak) const;

  private:
    std::vector<float> samples_;
    bool wraps_;
};

}  // namespace artgen::synth
