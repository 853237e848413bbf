#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Files;

// Sound effects and music through SDL2_mixer, at full volume, fire and forget. Without a
// device (headless and offscreen runs, or none found) nothing sounds but every request is still
// recorded in history(), which scene tests read. Missing files are ignored with one log line.
class Audio {
  public:
    Audio(const Files& files, bool openDevice);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    void playEffect(const std::string& file, bool loop = false);
    void playMusic(const std::string& file, bool loop);
    void preloadEffect(const std::string& file);
    void preloadMusic(const std::string& file);
    void stopAll();
    void pauseAll();
    void resumeAll();

    bool hasDevice() const { return mixer_ != nullptr; }
    // What reached the mixer, all nothing without a device: the channels sounding now, whether
    // music plays, and how many samples other than silence the mixer has handed the device
    // since it opened (counted on the audio thread, so it grows while sounds play).
    int playingChannels() const;
    bool isMusicPlaying() const;
    std::uint64_t soundedSamples() const;

    // "effect:NAME", "music:NAME", "stop", "pause", "resume", in the order asked. Only the
    // recent requests are kept (at least the last 1024), so the record never grows without end.
    const std::vector<std::string>& history() const { return history_; }
    void clearHistory() { history_.clear(); }

  private:
    struct Mixer;

    // Full path of a sound file, empty (and logged once) when it cannot be found.
    std::string resolve(const std::string& file);
    void record(std::string entry);

    const Files& files_;
    std::unique_ptr<Mixer> mixer_;
    std::vector<std::string> history_;
    std::set<std::string> reportedMissing_;
};

}  // namespace engine
