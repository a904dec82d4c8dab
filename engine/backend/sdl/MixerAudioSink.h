// MixerAudioSink: plays the game's MP3 music and effects through SDL_mixer. Effects run on
// mixer channels; each channel remembers which effect id it plays, so an id stops being
// valid the moment its sound ends. Without a sound device it stays silent and says so once.
#pragma once

#include <map>
#include <string>

#include "engine/AudioEngine.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class MixerAudioSink : public AudioSink {
  public:
    static constexpr int kChannels = 32;

    MixerAudioSink() = default;
    ~MixerAudioSink() override;
    MixerAudioSink(const MixerAudioSink&) = delete;
    MixerAudioSink& operator=(const MixerAudioSink&) = delete;

    // Opens the sound device; false (and a log line) when there is none.
    bool open();
    void close();
    bool isOpen() const { return open_; }

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void rewindMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;

    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    bool isEffectAlive(unsigned id) const override;
    void setEffectsVolume(float volume) override;

  private:
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    int channelOf(unsigned id) const;

    bool open_ = false;
    std::map<std::string, _Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace eng
