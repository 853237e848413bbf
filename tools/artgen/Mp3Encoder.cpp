/*
 * Encodes a mono float sound as MP3 bytes with LAME. The encoder is configured first, then the
 * samples become 16-bit values, go through in chunks and are flushed, and finally the info tag is
 * written over the start of the output. A LAME error at any checked step returns nothing, and
 * partial output is dropped.
 */
#include "tools/artgen/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace artgen {
namespace {

// Lets unique_ptr close the encoder on the early returns as well as at the end.
struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

}  // namespace

std::optional<std::string> encodeMp3(const synth::Sound& sound, int kilobitsPerSecond) {
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) return std::nullopt;
    lame_set_in_samplerate(lame.get(), sound.sampleRate);
    lame_set_out_samplerate(lame.get(), sound.sampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), kilobitsPerSecond);
    lame_set_quality(lame.get(), 5);
    // Reserves the placeholder frame that is overwritten at the end, so it must be set before
    // lame_init_params.
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) return std::nullopt;

    std::vector<short> pcm(sound.samples.size());
    // Clamping first keeps loud samples from overflowing a short: 1.5 becomes 32767, and 0.5
    // becomes 16384.
    std::transform(sound.samples.begin(), sound.samples.end(), pcm.begin(), [](float s) {
        return static_cast<short>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });

    std::string out;
    std::vector<unsigned char> buffer;
    const size_t chunk = 8192;
    for (size_t at = 0; at < pcm.size(); at += chunk) {
        const int n = static_cast<int>(std::min(chunk, pcm.size() - at));
        // LAME's worst case is 1.25 bytes per sample plus 7200, so a full chunk of 8192 gets 17440
        // bytes.
        buffer.resize(static_cast<size_t>(n) * 5 / 4 + 7200);
        // Mono: the left buffer is the only channel that is read.
        const int written = lame_encode_buffer(lame.get(), pcm.data() + at, pcm.data() + at, n,
                                               buffer.data(), static_cast<int>(buffer.size()));
        // Zero is a normal result, since LAME may hold samples back until a later call or the
        // flush.
        if (written < 0) return std::nullopt;
        out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
    }
    buffer.resize(7200);
    const int flushed =
        lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (flushed < 0) return std::nullopt;
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(flushed));

    // The first frame was a placeholder for the info tag; fill it in now that the length is
    // known.
    std::vector<unsigned char> tag(8192);
    const size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    // Old and new lengths are equal, so the audio frames after the tag do not move.
    if (tagSize > 0 && tagSize <= out.size())
        out.replace(0, tagSize, reinterpret_cast<const char*>(tag.data()), tagSize);
    return out;
}

}  // namespace artgen
