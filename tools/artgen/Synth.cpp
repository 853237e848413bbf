/*
 * Renders short sounds as float buffers and adds them up on a mono track. Each voice function
 * computes its samples from the time since its start, shapes them with exponential decay or slow
 * ramps, and ends with softEnds. Voices may exceed 1, as nothing is clipped while mixing;
 * Track::finish sets the final level, so it comes after the last mix. hat and knock advance the
 * caller's Noise, so the order of those calls affects the result.
 */
#include "tools/artgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace artgen::synth {
namespace {

constexpr double kTwoPi = 2 * M_PI;

// Negative times count as zero and fractions of a sample are dropped, so 0.5 seconds gives 22050
// samples.
size_t length(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kSampleRate); }

// A few milliseconds of ramp at both ends keeps every voice free of clicks.
void softEnds(Voice& v, double attack, double release) {
    // Both ramps are limited to the voice's length, and on a very short voice they overlap and
    // multiply. A ramp of no samples skips its loop, so there is no division by zero.
    const size_t a = std::min(v.size(), length(attack));
    const size_t r = std::min(v.size(), length(release));
    for (size_t i = 0; i < a; ++i) v[i] *= static_cast<float>(static_cast<double>(i) / a);
    for (size_t i = 0; i < r; ++i)
        v[v.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / r);
}

}  // namespace

// A xorshift step never turns a nonzero state into zero, which is why the constructor replaces a
// zero seed. From seed 1 the state becomes 270369, which maps to about -0.99987.
double Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

// Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880. Fractional notes work too.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

// The higher partials fade faster, so the sound starts bright and settles to its fundamental.
Voice mallet(double hz, double seconds) {
    Voice v(length(seconds));
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double body = std::sin(kTwoPi * hz * t) * std::exp(-t / 0.42);
        const double second = 0.22 * std::sin(kTwoPi * hz * 2 * t) * std::exp(-t / 0.2);
        const double strike = 0.18 * std::sin(kTwoPi * hz * 3.93 * t) * std::exp(-t / 0.05);
        v[i] = static_cast<float>(body + second + strike);
    }
    softEnds(v, 0.003, 0.03);
    return v;
}

Voice bass(double hz, double seconds) {
    Voice v(length(seconds));
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = std::exp(-t / 0.5);
        v[i] = static_cast<float>(env *
                                  (std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * hz * 2 * t) +
                                   0.08 * std::sin(kTwoPi * hz * 3 * t)));
    }
    softEnds(v, 0.006, 0.05);
    return v;
}

Voice pad(double hz, double seconds) {
    Voice v(length(seconds));
    // Three slightly detuned copies drift against each other and give a slow shimmer. At 440 Hz
    // the neighbours are 1.32 Hz apart.
    const double detune[3] = {0.997, 1.0, 1.003};
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double s = 0;
        for (double d : detune)
            s += std::sin(kTwoPi * hz * d * t) + 0.2 * std::sin(kTwoPi * hz * 2 * d * t);
        v[i] = static_cast<float>(s / 3);
    }
    // Limiting each ramp to a third keeps a level middle in short notes: 0.6 seconds gets 0.2 up,
    // 0.2 held and 0.2 down.
    softEnds(v, std::min(0.35, seconds / 3), std::min(0.45, seconds / 3));
    return v;
}

Voice kick() {
    Voice v(length(0.22));
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double hz = 45 + 85 * std::exp(-t / 0.03);
        // The pitch falls from 130 towards 45 Hz, so the phase is summed step by step. Multiplying
        // the current pitch by t would bend the sweep wrongly.
        phase += kTwoPi * hz / kSampleRate;
        v[i] = static_cast<float>(std::sin(phase) * std::exp(-t / 0.09));
    }
    softEnds(v, 0.002, 0.02);
    return v;
}

Voice hat(Noise& noise) {
    Voice v(length(0.06));
    double last = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double n = noise.next();
        // The difference between neighbouring samples suppresses slow movement, and halving it
        // keeps the result within -1..1.
        v[i] = static_cast<float>((n - last) * 0.5 * std::exp(-t / 0.015));  // high-passed
        last = n;
    }
    softEnds(v, 0.001, 0.01);
    return v;
}

Voice bell(double hz, double seconds) {
    Voice v(length(seconds));
    // Each row holds a frequency ratio, a level and a decay time in seconds. The ratios are not
    // whole numbers, which gives the metallic ring.
    const double partials[4][3] = {
        {1, 1.0, 0.6}, {2.76, 0.45, 0.25}, {5.4, 0.25, 0.1}, {8.93, 0.12, 0.05}};
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double s = 0;
        for (const auto& p : partials)
            s += p[1] * std::sin(kTwoPi * hz * p[0] * t) * std::exp(-t / p[2]);
        v[i] = static_cast<float>(s);
    }
    softEnds(v, 0.002, 0.05);
    return v;
}

// A noisiness of 0 leaves only the tone and 1 only the noise. Noise is drawn once per sample even
// at 0, so later users of the same generator are shifted either way.
Voice knock(double hz, double seconds, double noisiness, Noise& noise) {
    Voice v(length(seconds));
    double low = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        low += (noise.next() - low) * 0.35;  // softened noise
        const double tone = std::sin(kTwoPi * hz * t) * std::exp(-t / (seconds * 0.3));
        const double edge = low * std::exp(-t / 0.008);
        v[i] = static_cast<float>(tone * (1 - noisiness) + edge * noisiness * 2);
    }
    softEnds(v, 0.0008, seconds * 0.2);
    return v;
}

Track::Track(double seconds, bool wraps) : samples_(length(seconds)), wraps_(wraps) {}

// The empty check also protects the modulo below. On a wrapping track of 1000 samples, a voice of
// 250 starting at 900 fills 900 to 999 and then 0 to 149; without wrapping the rest is dropped.
void Track::mix(double atSeconds, const Voice& voice, double gain) {
    if (samples_.empty()) return;
    const size_t start = length(atSeconds);
    for (size_t i = 0; i < voice.size(); ++i) {
        size_t at = start + i;
        if (at >= samples_.size()) {
            if (!wraps_) break;
            at %= samples_.size();
        }
        samples_[at] += static_cast<float>(voice[i] * gain);
    }
}

Sound Track::finish(double peak) const {
    Sound out;
    out.samples = samples_;
    float highest = 0;
    for (float s : out.samples) highest = std::max(highest, std::fabs(s));
    // A silent track has no peak to divide by and stays silent. Otherwise quiet tracks are raised
    // as well as loud ones lowered: a highest value of 2.5 with peak 0.8 scales by 0.32.
    if (highest > 0) {
        const float scale = static_cast<float>(peak / highest);
        for (float& s : out.samples) s *= scale;
    }
    return out;
}

}  // namespace artgen::synth
