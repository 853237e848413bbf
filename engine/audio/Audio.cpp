#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <map>

#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 2048;
constexpr int kMixingChannels = 16;
// Enough for any test to read what one scene asked for; a night of matches stays flat.
constexpr std::size_t kHistoryKept = 1024;

struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicFree {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

// Runs on the audio thread with what the mixer has just mixed (signed 16-bit samples).
void countSounded(void* counter, Uint8* stream, int length) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    std::uint64_t sounded = 0;
    for (int i = 0; i < length / 2; ++i) sounded += samples[i] != 0;
    if (sounded > 0) static_cast<std::atomic<std::uint64_t>*>(counter)->fetch_add(sounded);
}

}  // namespace

// The open mixer and everything decoded for it; sounds stay loaded until the device closes.
struct Audio::Mixer {
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> effects;
    std::map<std::string, std::unique_ptr<Mix_Music, MusicFree>> music;
    // Samples that were not silence, as the device took them: proof that a sound was mixed.
    std::atomic<std::uint64_t> sounded{0};

    static std::unique_ptr<Mixer> open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::warning("Audio: no audio device: %s", SDL_GetError());
            return nullptr;
        }
        // Opening the default device with none there makes ALSA print a page of its own
        // complaints; an empty list (not -1, "cannot tell") says so quietly beforehand.
        if (SDL_GetNumAudioDevices(0) == 0) {
            log::warning("Audio: no sound device found (%s); the game plays silently",
                         SDL_GetCurrentAudioDriver());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) {
            log::warning("Audio: cannot open the mixer: %s", Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        Mix_AllocateChannels(kMixingChannels);
        Mix_Volume(-1, MIX_MAX_VOLUME);
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        auto mixer = std::make_unique<Mixer>();
        Mix_SetPostMix(&countSounded, &mixer->sounded);
        return mixer;
    }

    ~Mixer() {
        Mix_SetPostMix(nullptr, nullptr);
        // Nothing may still be playing when its samples are freed.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        effects.clear();
        music.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Mix_Chunk* effect(const std::string& path) {
        auto found = effects.find(path);
        if (found != effects.end()) return found->second.get();
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr)
            log::warning("Audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        // A file that fails to decode is remembered as null so it is not decoded again.
        return effects.emplace(path, chunk).first->second.get();
    }

    Mix_Music* track(const std::string& path) {
        auto found = music.find(path);
        if (found != music.end()) return found->second.get();
        Mix_Music* loaded = Mix_LoadMUS(path.c_str());
        if (loaded == nullptr)
            log::warning("Audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        return music.emplace(path, loaded).first->second.get();
    }
};

Audio::Audio(const Files& files, bool openDevice) : files_(files) {
    if (openDevice) mixer_ = Mixer::open();
}

Audio::~Audio() = default;

std::string Audio::resolve(const std::string& file) {
    std::string path = files_.fullPathFor(file);
    if (path.empty() && reportedMissing_.insert(file).second) {
        log::warning("Audio: no sound file %s", file.c_str());
    }
    return path;
}

void Audio::record(std::string entry) {
    // Dropping the older half at once keeps each request O(1) on average.
    if (history_.size() >= 2 * kHistoryKept)
        history_.erase(history_.begin(), history_.end() - static_cast<long>(kHistoryKept) + 1);
    history_.push_back(std::move(entry));
}

void Audio::playEffect(const std::string& file, bool loop) {
    record("effect:" + file);
    std::string path = resolve(file);
    if (!mixer_ || path.empty()) return;
    if (Mix_Chunk* chunk = mixer_->effect(path)) Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
}

void Audio::playMusic(const std::string& file, bool loop) {
    record("music:" + file);
    std::string path = resolve(file);
    if (!mixer_ || path.empty()) return;
    if (Mix_Music* music = mixer_->track(path)) Mix_PlayMusic(music, loop ? -1 : 1);
}

int Audio::playingChannels() const { return mixer_ ? Mix_Playing(-1) : 0; }

bool Audio::isMusicPlaying() const { return mixer_ && Mix_PlayingMusic() != 0; }

std::uint64_t Audio::soundedSamples() const { return mixer_ ? mixer_->sounded.load() : 0; }

void Audio::preloadEffect(const std::string& file) {
    std::string path = resolve(file);
    if (mixer_ && !path.empty()) mixer_->effect(path);
}

void Audio::preloadMusic(const std::string& file) {
    std::string path = resolve(file);
    if (mixer_ && !path.empty()) mixer_->track(path);
}

void Audio::stopAll() {
    record("stop");
    if (!mixer_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

void Audio::pauseAll() {
    record("pause");
    if (!mixer_) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void Audio::resumeAll() {
    record("resume");
    if (!mixer_) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

}  // namespace engine
