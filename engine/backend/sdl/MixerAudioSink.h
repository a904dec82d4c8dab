// MixerAudioSink: plays the game's MP3 music and effects through SDL_mixer, which is opened
// with the sound device (MixerFunctions.h). Effects run on mixer channels; each channel
// remembers which effect id it plays, so an id stops being valid the moment its sound ends.
//
// The sound device is opened, and the sounds preloaded meanwhile are decoded, on a worker
// thread, so neither holds up the first frame (a failing device alone costs a tenth of a
// second). Until the worker is done the game thread never touches the mixer: preloads are
// queued for the worker, music requests are remembered and started when the device is up,
// and an effect waits for the worker (the first cues come long after start-up). Without a
// sound device, or without SDL_mixer, every call goes to the `silent` sink given to openAsync,
// which behaves as the headless one does, and the sink says so once.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "engine/AudioEngine.h"

struct SDL_Thread;
struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

struct MixerFunctions;

class MixerAudioSink : public AudioSink {
  public:
    static constexpr int kChannels = 32;

    MixerAudioSink();
    // Plays through the SDL_mixer of `library` (a test names one that does not exist).
    explicit MixerAudioSink(std::string library);
    ~MixerAudioSink() override;
    MixerAudioSink(const MixerAudioSink&) = delete;
    MixerAudioSink& operator=(const MixerAudioSink&) = delete;

    // Opens the sound device and waits for it; false (and a log line) when there is none.
    bool open();
    // Starts opening the sound device on a worker; calls are forwarded to `silent` when it
    // turns out there is none. `silent` must outlive this sink.
    void openAsync(AudioSink* silent);
    // On the game thread, once a frame: takes the worker's result when it is done. True once
    // the outcome is known (either way).
    bool pump();
    // Waits for the worker, then reports whether the device is open.
    bool waitUntilOpen();
    void close();
    // The device is open (false while the worker is still opening it).
    bool isOpen() const { return settled_ && open_; }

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

    const std::vector<AudioCall>* record() const override;
    void note(const AudioCall& call) override;
    void clearRecord() override;

  private:
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    int channelOf(unsigned id) const;
    // Runs on the worker: the device, then every queued preload.
    bool openDevice();
    void decodeQueue();
    // Joins the worker and applies what the game asked for meanwhile.
    void settle();
    // Where calls go once the device turned out to be missing; null: nowhere.
    AudioSink* fallback() const { return settled_ && !open_ ? silent_ : nullptr; }

    struct Preload {
        std::string path;
        bool music;
    };
    struct PendingMusic {
        std::string path;
        bool loop = false;
        bool playing = false;
        bool paused = false;
    };

    std::string library_;
    const MixerFunctions* mix_ = nullptr;  // set with open_, by whoever opens the device
    SDL_Thread* worker_ = nullptr;
    std::atomic<bool> workerDone_{false};
    std::mutex queueMutex_;
    std::deque<Preload> queue_;  // guarded by queueMutex_ while the worker runs
    bool settled_ = true;        // no worker running, outcome known
    AudioSink* silent_ = nullptr;
    PendingMusic pendingMusic_;
    float pendingMusicVolume_ = -1.f, pendingEffectsVolume_ = -1.f;
    bool open_ = false;
    std::map<std::string, _Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    // When each sound last started, and how many copies of it started right after.
    static constexpr uint32_t kInPhaseMs = 30;
    struct Recent {
        uint32_t at = 0;
        int copies = -1;  // -1: never started
    };
    std::map<const Mix_Chunk*, Recent> recent_;
    float effectsVolume_ = 1.f;
};

}  // namespace eng
