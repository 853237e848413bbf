/*
 * Synthesizes the short game sounds. Every function creates a non-wrapping track, mixes voices
 * into it at given start times and gains, and returns the finished sound. Most voices come from
 * the shared instruments, while two pitch sweeps are computed sample by sample. Noise generators
 * have fixed seeds, so the random parts repeat from run to run.
 */
#include "tools/artgen/SoundEffects.h"

#include <cmath>

namespace artgen {

using namespace synth;

Sound makeButtonPress() {
    Track track(0.14, false);
    Noise noise(7);
    track.mix(0, knock(1000, 0.08, 0.3, noise), 0.8);
    // A little upward blip on top.
    Voice blip(static_cast<size_t>(0.07 * kSampleRate));
    double phase = 0;
    for (size_t i = 0; i < blip.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The pitch climbs from 700 Hz to about 1120 Hz at 0.07 s. Summing the phase keeps the
        // sine continuous; multiplying the current pitch by t would sweep twice as fast.
        phase += 2 * M_PI * (700 + 6000 * t) / kSampleRate;
        // The 2 ms ramp avoids a click at the start, and the decay is down to about 3 percent when
        // the buffer ends.
        blip[i] =
            static_cast<float>(std::sin(phase) * std::exp(-t / 0.02) * std::min(1.0, t / 0.002));
    }
    track.mix(0.004, blip, 0.6);
    return track.finish(0.8);
}

Sound makeDiceRoll() {
    Track track(0.62, false);
    Noise noise(42);
    // The gaps widen from 0.05 to 0.08 s, as if the die were slowing down.
    const double hits[] = {0.0, 0.05, 0.1, 0.16, 0.22, 0.29, 0.36, 0.44, 0.52};
    for (size_t i = 0; i < std::size(hits); ++i) {
        const double hz = 1300 + noise.unit() * 1300;
        // Falls from 0.9 at the first hit to 0.5 at the ninth.
        const double gain = 0.9 - 0.05 * static_cast<double>(i);
        track.mix(hits[i], knock(hz, 0.05, 0.55, noise), gain);
    }
    // The die settles with a lower knock.
    track.mix(0.53, knock(420, 0.09, 0.35, noise), 0.8);
    return track.finish(0.8);
}

Sound makeWalkStep() {
    Track track(0.15, false);
    Noise noise(99);
    track.mix(0, knock(330, 0.13, 0.25, noise), 1.0);
    track.mix(0.002, knock(1900, 0.03, 0.5, noise), 0.25);
    return track.finish(0.7);
}

Sound makeNotification() {
    Track track(0.95, false);
    track.mix(0, bell(midiToHz(79), 0.7), 0.7);
    // Five semitones above the first bell, which still rings when this one enters. It ends at 0.94
    // s, within the track.
    track.mix(0.16, bell(midiToHz(84), 0.78), 0.8);
    return track.finish(0.75);
}

Sound makeCapture() {
    Track track(0.5, false);
    Noise noise(13);
    track.mix(0, knock(600, 0.1, 0.6, noise), 0.9);
    // The captured dot slides back to its yard: a tone falling an octave and a half.
    Voice slide(static_cast<size_t>(0.42 * kSampleRate));
    double phase = 0;
    for (size_t i = 0; i < slide.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Falls from 880 Hz to about 311 Hz over the 0.42 s.
        const double hz = 880 * std::pow(2.0, -1.5 * t / 0.42);
        phase += 2 * M_PI * hz / kSampleRate;
        const double envelope = std::min(1.0, t / 0.01) * std::exp(-t / 0.16);
        slide[i] = static_cast<float>((std::sin(phase) + 0.3 * std::sin(2 * phase)) * envelope);
    }
    track.mix(0.03, slide, 0.55);
    return track.finish(0.8);
}

Sound makeDotHome() {
    Track track(0.75, false);
    const double notes[] = {72, 76, 79};  // C, E, G
    for (size_t i = 0; i < std::size(notes); ++i)
        track.mix(0.09 * static_cast<double>(i), mallet(midiToHz(notes[i]), 0.45), 0.7);
    // Enters one step after the third mallet, at 3 * 0.09 s, a fourth above its G.
    track.mix(0.27, bell(midiToHz(84), 0.45), 0.35);
    return track.finish(0.8);
}

Sound makeWin() {
    Track track(1.9, false);
    // G C E G, then the C major chord held, with a bell on top.
    const double run[] = {67, 72, 76, 79};
    for (size_t i = 0; i < std::size(run); ++i)
        track.mix(0.12 * static_cast<double>(i), mallet(midiToHz(run[i]), 0.35), 0.7);
    // The run's last note starts at 0.36 s, so the chord follows after a slightly longer gap of
    // 0.14 s.
    for (double note : {72.0, 76.0, 79.0, 84.0}) track.mix(0.5, mallet(midiToHz(note), 1.3), 0.45);
    track.mix(0.5, bell(midiToHz(88), 1.3), 0.4);
    track.mix(0.5, bass(midiToHz(48), 1.2), 0.5);
    return track.finish(0.85);
}

}  // namespace artgen
