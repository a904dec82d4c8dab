// MixerAudioSink: SDL_mixer playback. The mixer's "channel finished" callback runs on the
// audio thread, so the channel-to-id table is atomic and the callback touches nothing else.
#include "backend/sdl/MixerAudioSink.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

#include "backend/sdl/MixerFunctions.h"
#include "engine/FileUtils.h"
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

MixerAudioSink::MixerAudioSink() : library_(MixerFunctions::kLibrary) {}

MixerAudioSink::MixerAudioSink(std::string library) : library_(std::move(library)) {}

MixerAudioSink::~MixerAudioSink() {
    close();
}

bool MixerAudioSink::openDevice() {
    // SDL knows the platform's sound (a desktop's sound server or ALSA, a phone's audio, a
    // browser's audio context); SDL_AUDIODRIVER chooses a driver for itself. Every way of
    // failing says so in one line and the game plays on silently. The mixer itself is opened
    // here, on the first use of sound, and says so itself when it cannot be.
    mix_ = MixerFunctions::get(library_);
    if (!mix_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENG_LOG("audio: no sound device (%s); playing silently", SDL_GetError());
        return false;
    }
    // A driver that lists its devices and lists none has nothing to play on; -1 is a driver
    // that cannot tell, and its default device is tried.
    if (SDL_GetNumAudioDevices(0) == 0) {
        ENG_LOG("audio: no sound device (the %s driver lists none); playing silently",
                SDL_GetCurrentAudioDriver());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix_->Init(MIX_INIT_MP3);
    if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ENG_LOG("audio: cannot open the sound device (%s); playing silently", SDL_GetError());
        mix_->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix_->AllocateChannels(kChannels);
    for (auto& id : gChannelIds) id = 0;
    mix_->ChannelFinished(channelFinished);
    return true;
}

void MixerAudioSink::decodeQueue() {
    while (true) {
        Preload p;
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (queue_.empty()) return;
            p = std::move(queue_.front());
            queue_.pop_front();
        }
        if (p.music)
            music(p.path);
        else
            chunk(p.path);
    }
}

bool MixerAudioSink::open() {
    if (!settled_) return waitUntilOpen();
    if (open_) return true;
    open_ = openDevice();
    return open_;
}

void MixerAudioSink::openAsync(AudioSink* silent) {
    if (!settled_ || open_) return;
    silent_ = silent;
    settled_ = false;
    workerDone_ = false;
#ifdef __EMSCRIPTEN__
    // A browser's sound lives on the page's main thread (a worker has no audio context); it
    // opens at once and the browser lets it sound from the page's first touch or key.
    open_ = openDevice();
    workerDone_ = true;
    return;
#endif
    // An SDL thread, not a std::thread: SDL keeps per-thread state (its error text) that it
    // frees only when one of its own threads ends.
    worker_ = SDL_CreateThread(
        [](void* self) -> int {
            auto* sink = static_cast<MixerAudioSink*>(self);
            bool ok = sink->openDevice();
            // open_ is the worker's to write until it is joined; the game thread reads it
            // only after settle().
            sink->open_ = ok;
            if (ok) sink->decodeQueue();
            sink->workerDone_ = true;
            return 0;
        },
        "audio-open", this);
    if (!worker_) {
        ENG_LOG("audio: no worker thread (%s); opening the sound device now", SDL_GetError());
        open_ = openDevice();
        workerDone_ = true;
    }
}

bool MixerAudioSink::pump() {
    if (settled_) return true;
    if (!workerDone_) return false;
    settle();
    return true;
}

bool MixerAudioSink::waitUntilOpen() {
    if (!settled_) settle();
    return open_;
}

void MixerAudioSink::settle() {
    if (settled_) return;
    // Preloads queued after the worker looked last are decoded here (or dropped when silent).
    if (worker_) SDL_WaitThread(worker_, nullptr);
    worker_ = nullptr;
    settled_ = true;
    std::deque<Preload> late;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        late.swap(queue_);
    }
    AudioSink* to = open_ ? this : silent_;
    if (!to) return;
    for (const Preload& p : late) {
        if (p.music)
            to->preloadMusic(p.path);
        else
            to->preloadEffect(p.path);
    }
    if (pendingMusicVolume_ >= 0.f) to->setMusicVolume(pendingMusicVolume_);
    if (pendingEffectsVolume_ >= 0.f) to->setEffectsVolume(pendingEffectsVolume_);
    if (pendingMusic_.playing) {
        to->playMusic(pendingMusic_.path, pendingMusic_.loop);
        if (pendingMusic_.paused) to->pauseMusic();
    }
    pendingMusic_ = PendingMusic();
    pendingMusicVolume_ = pendingEffectsVolume_ = -1.f;
}

void MixerAudioSink::close() {
    if (!settled_) {
        if (worker_) SDL_WaitThread(worker_, nullptr);
        worker_ = nullptr;
        settled_ = true;
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
    pendingMusic_ = PendingMusic();
    pendingMusicVolume_ = pendingEffectsVolume_ = -1.f;
    if (!open_) return;
    mix_->HaltChannel(-1);
    mix_->HaltMusic();
    mix_->ChannelFinished(nullptr);
    for (auto& [path, m] : music_) mix_->FreeMusic(m);
    for (auto& [path, c] : chunks_) mix_->FreeChunk(c);
    music_.clear();
    chunks_.clear();
    recent_.clear();
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

_Mix_Music* MixerAudioSink::music(const std::string& path) {
    if (!open_) return nullptr;
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    // The mixer streams music from the source for as long as it plays, and closes it.
    SDL_RWops* rw = FileUtils::getInstance()->openForRead(path);
    Mix_Music* m = rw ? mix_->LoadMUS_RW(rw, 1) : nullptr;
    if (!m) {
        ENG_LOG("audio: cannot load %s: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    music_[path] = m;
    return m;
}

Mix_Chunk* MixerAudioSink::chunk(const std::string& path) {
    if (!open_) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    SDL_RWops* rw = FileUtils::getInstance()->openForRead(path);
    Mix_Chunk* c = rw ? mix_->LoadWAV_RW(rw, 1) : nullptr;
    if (!c) {
        ENG_LOG("audio: cannot load %s: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

bool MixerAudioSink::preloadMusic(const std::string& path) {
    if (!settled_) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back({path, true});
        return true;
    }
    if (AudioSink* s = fallback()) return s->preloadMusic(path);
    return !open_ || music(path);
}

bool MixerAudioSink::playMusic(const std::string& path, bool loop) {
    if (!pump()) {
        pendingMusic_ = PendingMusic{path, loop, true, false};
        return true;
    }
    if (AudioSink* s = fallback()) return s->playMusic(path, loop);
    if (!open_) return true;  // silent: the game carries on as if it played
    Mix_Music* m = music(path);
    return m && mix_->PlayMusic(m, loop ? -1 : 1) == 0;
}

void MixerAudioSink::pauseMusic() {
    if (!pump()) {
        pendingMusic_.paused = pendingMusic_.playing;
        return;
    }
    if (AudioSink* s = fallback()) return s->pauseMusic();
    if (open_) mix_->PauseMusic();
}

void MixerAudioSink::resumeMusic() {
    if (!pump()) {
        pendingMusic_.paused = false;
        return;
    }
    if (AudioSink* s = fallback()) return s->resumeMusic();
    if (open_) mix_->ResumeMusic();
}

void MixerAudioSink::stopMusic() {
    if (!pump()) {
        pendingMusic_ = PendingMusic();
        return;
    }
    if (AudioSink* s = fallback()) return s->stopMusic();
    if (open_) mix_->HaltMusic();
}

void MixerAudioSink::rewindMusic() {
    if (!pump()) return;  // music that has not started yet is at its start
    if (AudioSink* s = fallback()) return s->rewindMusic();
    if (open_) mix_->RewindMusic();
}

void MixerAudioSink::setMusicVolume(float volume) {
    if (!pump()) {
        pendingMusicVolume_ = volume;
        return;
    }
    if (AudioSink* s = fallback()) return s->setMusicVolume(volume);
    if (open_) mix_->VolumeMusic(toMixerVolume(volume));
}

bool MixerAudioSink::isMusicPlaying() const {
    if (!settled_) return pendingMusic_.playing && !pendingMusic_.paused;
    if (AudioSink* s = fallback()) return s->isMusicPlaying();
    return open_ && mix_->PlayingMusic() && !mix_->PausedMusic();
}

bool MixerAudioSink::preloadEffect(const std::string& path) {
    if (!settled_) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back({path, false});
        return true;
    }
    if (AudioSink* s = fallback()) return s->preloadEffect(path);
    return !open_ || chunk(path);
}

void MixerAudioSink::unloadEffect(const std::string& path) {
    waitUntilOpen();
    if (AudioSink* s = fallback()) return s->unloadEffect(path);
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // A chunk still playing must not be freed under the mixer.
    for (int ch = 0; ch < kChannels; ++ch)
        if (mix_->GetChunk(ch) == it->second) mix_->HaltChannel(ch);
    recent_.erase(it->second);
    mix_->FreeChunk(it->second);
    chunks_.erase(it);
}

bool MixerAudioSink::playEffect(unsigned id, const std::string& path, bool loop) {
    // A cue asked for while the device is still opening waits for it: cues come late enough
    // after start-up that this wait is rare and short.
    waitUntilOpen();
    if (AudioSink* s = fallback()) return s->playEffect(id, path, loop);
    if (!open_) return false;
    Mix_Chunk* c = chunk(path);
    if (!c) return false;
    int ch = mix_->PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
    if (ch < 0 || ch >= kChannels) {
        ENG_LOG("audio: no free channel for %s", path.c_str());
        if (ch >= kChannels) mix_->HaltChannel(ch);
        return false;
    }
    gChannelIds[ch] = id;
    // The same sound started again within a few milliseconds adds its samples in phase with
    // the first: the copy doubles the peak and sounds the same, only louder (several
    // vegetables landing in one frame). Each such copy plays at half the level of the one
    // before, so a burst of them cannot push the mix into clipping.
    const uint32_t now = SDL_GetTicks();
    Recent& r = recent_[c];
    r.copies = (r.copies >= 0 && now - r.at < kInPhaseMs) ? std::min(r.copies + 1, 8) : 0;
    r.at = now;
    mix_->Volume(ch, toMixerVolume(effectsVolume_ / float(1 << r.copies)));
    return true;
}

int MixerAudioSink::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
        if (gChannelIds[ch] == id) return ch;
    return -1;
}

void MixerAudioSink::pauseEffect(unsigned id) {
    if (!settled_) return;  // no effect has started yet
    if (AudioSink* s = fallback()) return s->pauseEffect(id);
    int ch = channelOf(id);
    if (ch >= 0) mix_->Pause(ch);
}

void MixerAudioSink::resumeEffect(unsigned id) {
    if (!settled_) return;
    if (AudioSink* s = fallback()) return s->resumeEffect(id);
    int ch = channelOf(id);
    if (ch >= 0) mix_->Resume(ch);
}

void MixerAudioSink::stopEffect(unsigned id) {
    if (!settled_) return;
    if (AudioSink* s = fallback()) return s->stopEffect(id);
    int ch = channelOf(id);
    if (ch >= 0) mix_->HaltChannel(ch);
}

bool MixerAudioSink::isEffectAlive(unsigned id) const {
    if (!settled_) return false;
    if (AudioSink* s = fallback()) return s->isEffectAlive(id);
    return channelOf(id) >= 0;
}

void MixerAudioSink::setEffectsVolume(float volume) {
    if (!pump()) {
        pendingEffectsVolume_ = volume;
        return;
    }
    if (AudioSink* s = fallback()) return s->setEffectsVolume(volume);
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    if (open_) mix_->Volume(-1, toMixerVolume(volume));
}

const std::vector<AudioCall>* MixerAudioSink::record() const {
    AudioSink* s = fallback();
    return s ? s->record() : nullptr;
}

void MixerAudioSink::note(const AudioCall& call) {
    if (AudioSink* s = fallback()) s->note(call);
}

void MixerAudioSink::clearRecord() {
    if (AudioSink* s = fallback()) s->clearRecord();
}

}  // namespace eng
