/*
 * Renders a 16-bar tune from a hard-coded score. The score gives a bass root, a three-note chord
 * and a melody for every bar, timed in beats. composeTheme walks the bars in order, turns beats
 * into seconds and mixes mallet, bass, pad, kick and hat voices into one 32-second track. The last
 * bar is thinned out so that the tune comes to rest before the loop point.
 */
#include "tools/artgen/Music.h"

#include <algorithm>
#include <array>
#include <vector>

namespace artgen {
namespace {

using namespace synth;

constexpr double kBeat = 0.5;  // 120 beats a minute
constexpr double kBar = 4 * kBeat;
// Must equal the number of rows in score(), which composeTheme indexes without a bounds check. 16
// bars of 2 s make 32 s.
constexpr int kBars = 16;

// Times count from the start of the bar: {1.5, 81, .5} begins 0.75 s in and is written to last
// 0.25 s.
struct Note {
    double beat;
    int midi;
    double beats;
};

struct Bar {
    int bassRoot;
    std::array<int, 3> chord;
    std::vector<Note> melody;
};

const std::vector<Bar>& score() {
    // Bass roots as MIDI notes. The chords below are inverted to stay between 55 and 67, so the
    // pad moves little from bar to bar.
    constexpr int C = 48, Am = 45, F = 41, G = 43, Em = 40;
    constexpr std::array<int, 3> cMaj{60, 64, 67}, aMin{57, 60, 64}, fMaj{57, 60, 65},
        gMaj{55, 59, 62}, eMin{55, 59, 64};
    static const std::vector<Bar> bars = {
        {C, cMaj, {{0, 76, 1}, {1, 79, .5}, {1.5, 81, .5}, {2, 79, 1}, {3, 76, 1}}},
        {Am, aMin, {{0, 72, 1}, {1, 76, .5}, {1.5, 74, .5}, {2, 72, 1.5}, {3.5, 69, .5}}},
        {F, fMaj, {{0, 69, .5}, {.5, 72, .5}, {1, 77, 1}, {2, 76, .5}, {2.5, 74, .5}, {3, 72, 1}}},
        {G, gMaj, {{0, 74, 1.5}, {1.5, 71, .5}, {2, 67, 1}, {3, 71, .5}, {3.5, 74, .5}}},
        {C, cMaj, {{0, 79, .5}, {.5, 76, .5}, {1, 79, .5}, {1.5, 84, .5}, {2, 83, 1}, {3, 79, 1}}},
        {Em, eMin, {{0, 76, 1}, {1, 79, .5}, {1.5, 76, .5}, {2, 71, 1.5}, {3.5, 74, .5}}},
        {F, fMaj, {{0, 72, .5}, {.5, 74, .5}, {1, 77, .5}, {1.5, 81, .5}, {2, 79, 1}, {3, 77, 1}}},
        {G, gMaj, {{0, 74, 1}, {1, 76, .5}, {1.5, 77, .5}, {2, 79, 2}}},
        {Am, aMin, {{0, 81, 1}, {1, 79, .5}, {1.5, 76, .5}, {2, 72, 1}, {3, 76, 1}}},
        {F, fMaj, {{0, 77, 1}, {1, 76, .5}, {1.5, 74, .5}, {2, 72, 1}, {3, 69, 1}}},
        {C, cMaj, {{0, 72, .5}, {.5, 76, .5}, {1, 79, .5}, {1.5, 84, .5}, {2, 79, 1}, {3, 76, 1}}},
        {G, gMaj, {{0, 74, .5}, {.5, 76, .5}, {1, 74, .5}, {1.5, 71, .5}, {2, 67, 2}}},
        {F, fMaj, {{0, 69, .5}, {.5, 72, .5}, {1, 77, 1}, {2, 76, .5}, {2.5, 74, .5}, {3, 72, 1}}},
        {C, cMaj, {{0, 76, 1}, {1, 79, 1}, {2, 84, 1}, {3, 79, 1}}},
        {G, gMaj, {{0, 77, .5}, {.5, 76, .5}, {1, 74, 1}, {2, 71, 1}, {3, 74, 1}}},
        {C, cMaj, {{0, 72, 2}}},
    };
    return bars;
}

}  // namespace

Sound composeTheme() {
    Track track(kBars * kBar, true);
    // The fixed seed makes repeated runs draw the same noise for the hats.
    Noise noise(20240611);
    const Voice kickVoice = kick();
    const std::vector<Bar>& bars = score();
    for (int b = 0; b < kBars; ++b) {
        const Bar& bar = bars[static_cast<size_t>(b)];
        const double t0 = b * kBar;
        const bool last = b == kBars - 1;
        for (const Note& n : bar.melody) {
            // Notes ring past their written length into the next one: a half beat gets 0.25 + 0.45
            // = 0.7 s. The floor applies below 0.3 beats.
            const double seconds = std::max(0.6, n.beats * kBeat + 0.45);
            track.mix(t0 + n.beat * kBeat, mallet(midiToHz(n.midi), seconds), 0.34);
        }
        // Bass on one and three (root, then fifth); the last bar only rings its root.
        track.mix(t0, bass(midiToHz(bar.bassRoot), last ? 1.4 : 0.95), 0.42);
        // Seven semitones up is a fifth, so a root of 48 is answered by 55.
        if (!last) track.mix(t0 + 2 * kBeat, bass(midiToHz(bar.bassRoot + 7), 0.95), 0.36);
        for (int note : bar.chord) track.mix(t0, pad(midiToHz(note), last ? 1.2 : kBar), 0.05);
        track.mix(t0, kickVoice, 0.5);
        if (!last) track.mix(t0 + 2 * kBeat, kickVoice, 0.42);
        for (int off = 0; off < 4; ++off) {
            // The last bar keeps the hats at 0.25 s and 0.75 s and drops the other two.
            if (last && off > 1) break;
            track.mix(t0 + (off + 0.5) * kBeat, hat(noise), off % 2 ? 0.16 : 0.11);
        }
    }
    return track.finish(0.85);
}

}  // namespace artgen
