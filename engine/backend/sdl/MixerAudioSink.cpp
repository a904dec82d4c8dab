// MixerAudioSink: SDL_mixer playback. The mixer's "channel finished" callback runs on the
// audio thread, so the channel-to-id table is atomic and the callback touches nothing else.
#include "backend/sdl/MixerAudioSink.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>

#include "engine/Log.h"

namespace eng {

namespace {
std::atomic<unsigned> gChannelIds[MixerAudioSink::kChannels];

void channelFinished(int channel) {
    if (channel >= 0 && channel < MixerAudioSink::kChannels) gChannelIds[channel] = 0;
}

int toMixerVolume(float v) {
    return int(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

MixerAudioSink::~MixerAudioSink() {
    close();
}

bool MixerAudioSink::open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENG_LOG("audio: no sound device (%s); playing silently", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ENG_LOG("audio: cannot open the sound device (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    for (auto& id : gChannelIds) id = 0;
    Mix_ChannelFinished(channelFinished);
    open_ = true;
    return true;
}

void MixerAudioSink::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_ChannelFinished(nullptr);
    for (auto& [path, m] : music_) Mix_FreeMusic(m);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    music_.clear();
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

_Mix_Music* MixerAudioSink::music(const std::string& path) {
    if (!open_) return nullptr;
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) {
        ENG_LOG("audio: cannot load %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    music_[path] = m;
    return m;
}

Mix_Chunk* MixerAudioSink::chunk(const std::string& path) {
    if (!open_) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!c) {
        ENG_LOG("audio: cannot load %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

bool MixerAudioSink::preloadMusic(const std::string& path) {
    return !open_ || music(path);
}

bool MixerAudioSink::playMusic(const std::string& path, bool loop) {
    if (!open_) return true;  // silent: the game carries on as if it played
    Mix_Music* m = music(path);
    return m && Mix_PlayMusic(m, loop ? -1 : 1) == 0;
}

void MixerAudioSink::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void MixerAudioSink::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

void MixerAudioSink::stopMusic() {
    if (open_) Mix_HaltMusic();
}

void MixerAudioSink::rewindMusic() {
    if (open_) Mix_RewindMusic();
}

void MixerAudioSink::setMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(toMixerVolume(volume));
}

bool MixerAudioSink::isMusicPlaying() const {
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

bool MixerAudioSink::preloadEffect(const std::string& path) {
    return !open_ || chunk(path);
}

void MixerAudioSink::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // A chunk still playing must not be freed under the mixer.
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

bool MixerAudioSink::playEffect(unsigned id, const std::string& path, bool loop) {
    if (!open_) return false;
    Mix_Chunk* c = chunk(path);
    if (!c) return false;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) {
        ENG_LOG("audio: no free channel for %s", path.c_str());
        if (ch >= kChannels) Mix_HaltChannel(ch);
        return false;
    }
    gChannelIds[ch] = id;
    return true;
}

int MixerAudioSink::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
        if (gChannelIds[ch] == id) return ch;
    return -1;
}

void MixerAudioSink::pauseEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}

void MixerAudioSink::resumeEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}

void MixerAudioSink::stopEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
}

bool MixerAudioSink::isEffectAlive(unsigned id) const {
    return channelOf(id) >= 0;
}

void MixerAudioSink::setEffectsVolume(float volume) {
    if (open_) Mix_Volume(-1, toMixerVolume(volume));
}

}  // namespace eng
