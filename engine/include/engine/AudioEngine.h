// AudioEngine: background music and sound effects. The game names files; they are found
// through FileUtils and handed to the backend's audio sink (SDL_mixer on the desktop). The
// headless sink plays nothing and records every call, so tests can assert which cues ran.
//
// Effect ids start at 1, are never reused in a process, and stay valid while the effect
// plays; calls with an id that is not playing (0, finished, stopped) do nothing.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// One call made to the audio engine, as the headless sink recorded it.
struct AudioCall {
    std::string name;  // the AudioEngine method: "playEffect", "pauseBackgroundMusic" ...
    std::string file;  // the file as the game named it ("sound8.mp3"); "" when none
    unsigned id = 0;   // the effect's id (play/pause/resume/stop of one effect)
    bool loop = false;
    float volume = 0.f;  // the volume setters
};

// What a backend gives the audio engine. Paths are full paths (already resolved).
class AudioSink {
  public:
    virtual ~AudioSink() = default;

    virtual bool preloadMusic(const std::string& path) = 0;
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void rewindMusic() = 0;                 // from the start, if music was playing
    virtual void setMusicVolume(float volume) = 0;  // 0..1
    // Playing and not paused.
    virtual bool isMusicPlaying() const = 0;

    virtual bool preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Starts `path` as the effect `id` (chosen by the engine); false when it cannot play.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    // Still playing (or paused); false once it ended or was stopped.
    virtual bool isEffectAlive(unsigned id) const = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1

    // The sink's record of calls; null for sinks that really play.
    virtual const std::vector<AudioCall>* record() const { return nullptr; }
    virtual void note(const AudioCall&) {}
    virtual void clearRecord() {}
};

// The sink that plays nothing: music plays until stopped; effects until stopped, or until a
// new effect needs one of the kVoices voices (a one-shot cue gives its voice up first, since
// a real one would have ended long before; a loop only when every voice loops). It records
// every call (up to kMaxRecord; older calls are dropped first, and counted).
class RecordingAudioSink : public AudioSink {
  public:
    static constexpr std::size_t kMaxRecord = 100000;
    static constexpr std::size_t kVoices = 32;  // effects sounding at once, as the mixer has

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

    const std::vector<AudioCall>* record() const override { return &record_; }
    void note(const AudioCall& call) override;
    void clearRecord() override;
    std::size_t droppedCalls() const { return dropped_; }

    bool isEffectPaused(unsigned id) const;
    const std::string& musicPath() const { return musicPath_; }

  private:
    struct Effect {
        unsigned id;
        bool paused;
        bool loop;
    };
    std::vector<AudioCall> record_;
    std::size_t dropped_ = 0;
    std::vector<Effect> effects_;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
};

class AudioEngine {
  public:
    static AudioEngine* getInstance();
    // Stops everything and forgets the sink and the ids (tests start from a clean engine).
    static void end();

    // The sink sounds go to; not owned (a backend keeps it alive while it is set). Null
    // returns to the built-in recording sink.
    void setSink(AudioSink* sink);
    AudioSink* sink() const { return sink_; }

    // --- music ----------------------------------------------------------------------------
    void preloadBackgroundMusic(const std::string& file);
    // Replaces the music playing now.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    // The music stops; `releaseData` is accepted for the game's calls, data stays cached.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);  // clamped to 0..1

    // --- effects --------------------------------------------------------------------------
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // The new effect's id, or 0 when it cannot play (missing file, no free channel).
    unsigned playEffect(const std::string& file, bool loop = false);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    bool isEffectPlaying(unsigned id) const;
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);  // clamped to 0..1

    // --- what happened (the recording sink) ------------------------------------------------
    // Every call so far, in order; empty when the sink really plays.
    static const std::vector<AudioCall>& recorded();
    static void clearRecorded();
    // Calls named `name` (and for `file`, when given).
    static int countRecorded(const std::string& name, const std::string& file = "");

  private:
    AudioEngine();
    std::string resolve(const std::string& file) const;
    void note(const char* name, const std::string& file, unsigned id = 0, bool loop = false,
              float volume = 0.f);
    void forgetFinished();

    AudioSink* sink_ = nullptr;
    RecordingAudioSink fallback_;
    unsigned nextId_ = 1;
    std::vector<unsigned> live_;  // effect ids started and not yet known to have ended
    // Cue names found, for the resource root and search path they were found under: a cue
    // plays many times a second in a busy game, and each look-up asks the file system twice.
    mutable std::unordered_map<std::string, std::string> resolved_;
    mutable std::string resolvedRoot_, resolvedSearchPath_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace eng
