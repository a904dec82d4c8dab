// AudioEngine: hands out effect ids, resolves file names, keeps the volumes and passes every
// call to the active sink, which plays it (desktop) or records it (headless, tests).
#include "engine/AudioEngine.h"

#include <algorithm>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {
// One engine lives in this slot, made on first use by getInstance() and destroyed by end().
// Running effects are known in two places: live_ holds the ids started on the current sink, and
// the sink knows which of them still exist, so an id counts as playing only when both agree.
// Playback commands and volume changes are also noted on the sink, and recorded() and
// countRecorded() read those notes back. When no sink is set, fallback_ stands in, so sink_ is not
// null.
std::unique_ptr<AudioEngine>& engineSlot() {
    static std::unique_ptr<AudioEngine> slot;
    return slot;
}
// Lets recorded() return a reference that stays valid when the sink keeps no record.
const std::vector<AudioCall> kNoCalls;
}  // namespace

// --- the recording sink -------------------------------------------------------------------

bool RecordingAudioSink::preloadMusic(const std::string&) {
    return true;
}

// New music starts unpaused whatever state the previous track was in.
bool RecordingAudioSink::playMusic(const std::string& path, bool) {
    musicPath_ = path;
    musicPlaying_ = true;
    musicPaused_ = false;
    return true;
}

void RecordingAudioSink::pauseMusic() {
    // A pause with no music on is ignored.
    if (musicPlaying_) musicPaused_ = true;
}

void RecordingAudioSink::resumeMusic() {
    musicPaused_ = false;
}

void RecordingAudioSink::stopMusic() {
    // musicPath_ is left alone, so the last track started can still be told after a stop.
    musicPlaying_ = false;
    musicPaused_ = false;
}

void RecordingAudioSink::rewindMusic() {
    // Rewinding also ends a pause, but it does not restart stopped music, as musicPlaying_ is
    // untouched.
    musicPaused_ = false;
}

void RecordingAudioSink::setMusicVolume(float) {}

bool RecordingAudioSink::isMusicPlaying() const {
    return musicPlaying_ && !musicPaused_;
}

bool RecordingAudioSink::preloadEffect(const std::string&) {
    return true;
}

void RecordingAudioSink::unloadEffect(const std::string&) {}

bool RecordingAudioSink::playEffect(unsigned id, const std::string&, bool loop) {
    // Nothing is heard here, so nothing ever finishes by itself: like the mixer, keep a fixed
    // number of voices. The oldest one-shot cue makes way; a loop (the bomb fuse) keeps its
    // voice as it would keep playing on the desktop.
    if (effects_.size() >= kVoices) {
        // Effects are appended as they start, so the first match is the oldest one-shot.
        auto oneShot =
            std::find_if(effects_.begin(), effects_.end(), [](const Effect& e) { return !e.loop; });
        // When every voice is a loop, the oldest loop is dropped instead. Its id is then no longer
        // alive, and the engine's forgetFinished() removes it from live_.
        effects_.erase(oneShot != effects_.end() ? oneShot : effects_.begin());
    }
    effects_.push_back({id, false, loop});
    return true;
}

void RecordingAudioSink::pauseEffect(unsigned id) {
    for (auto& e : effects_)
        if (e.id == id) e.paused = true;
}

void RecordingAudioSink::resumeEffect(unsigned id) {
    for (auto& e : effects_)
        if (e.id == id) e.paused = false;
}

void RecordingAudioSink::stopEffect(unsigned id) {
    std::erase_if(effects_, [id](const Effect& e) { return e.id == id; });
}

// A paused effect still counts as alive; otherwise forgetFinished() would drop its id and
// resumeAllEffects() could not reach it.
bool RecordingAudioSink::isEffectAlive(unsigned id) const {
    return std::any_of(effects_.begin(), effects_.end(),
                       [id](const Effect& e) { return e.id == id; });
}

bool RecordingAudioSink::isEffectPaused(unsigned id) const {
    return std::any_of(effects_.begin(), effects_.end(),
                       [id](const Effect& e) { return e.id == id && e.paused; });
}

void RecordingAudioSink::setEffectsVolume(float) {}

void RecordingAudioSink::note(const AudioCall& call) {
    // Long soaks play thousands of cues; the oldest go first so memory stays bounded.
    if (record_.size() >= kMaxRecord) {
        // A tenth goes at once because erasing at the front shifts all that remains. Were
        // kMaxRecord 1000, the shift would come once in 100 calls instead of on each one.
        std::size_t drop = kMaxRecord / 10;
        record_.erase(record_.begin(), record_.begin() + std::ptrdiff_t(drop));
        dropped_ += drop;
    }
    record_.push_back(call);
}

void RecordingAudioSink::clearRecord() {
    record_.clear();
    dropped_ = 0;
}

// --- the engine ---------------------------------------------------------------------------

AudioEngine* AudioEngine::getInstance() {
    auto& slot = engineSlot();
    if (!slot) slot.reset(new AudioEngine());
    return slot.get();
}

void AudioEngine::end() {
    auto& slot = engineSlot();
    // Ending an engine that was never made must not create one.
    if (!slot) return;
    // The sounds are stopped while the engine still exists, since the sink outlives it when it
    // belongs to a backend. The next getInstance() starts again on its own fallback_, so a sink
    // has to be set anew.
    slot->stopAllEffects();
    slot->sink_->stopMusic();
    slot.reset();
}

AudioEngine::AudioEngine() : sink_(&fallback_) {}

void AudioEngine::setSink(AudioSink* sink) {
    // Sounds started on the old sink cannot be reached through the new one.
    live_.clear();
    sink_ = sink ? sink : &fallback_;
    // The new sink is given the stored volumes at once, so a volume set before the switch still
    // holds after it.
    sink_->setMusicVolume(musicVolume_);
    sink_->setEffectsVolume(effectsVolume_);
}

// Maps a file name to its full path through a cache. Cached paths hold for one resource root and
// search path, so a change in either empties the cache before the lookup.
std::string AudioEngine::resolve(const std::string& file) const {
    if (file.empty()) return file;
    FileUtils* files = FileUtils::getInstance();
    if (files->getResourceRoot() != resolvedRoot_ ||
        files->getSearchPath() != resolvedSearchPath_) {
        resolved_.clear();
        resolvedRoot_ = files->getResourceRoot();
        resolvedSearchPath_ = files->getSearchPath();
    }
    if (auto it = resolved_.find(file); it != resolved_.end()) return it->second;
    std::string full = files->fullPathForFilename(file);
    // A sink that only records needs no file; a real one refuses the bare name. A name not
    // found is looked for again next time (and logged again).
    if (full.empty()) return file;
    resolved_.emplace(file, full);
    return full;
}

// The name is the string countRecorded() compares, and the file is noted as the caller spelled it,
// not as the resolved path.
void AudioEngine::note(const char* name, const std::string& file, unsigned id, bool loop,
                       float volume) {
    sink_->note(AudioCall{name, file, id, loop, volume});
}

// Effects can end inside the sink without the engine being told. Pruning before a new effect
// starts or live_ is walked keeps the ids of ended ones from piling up.
void AudioEngine::forgetFinished() {
    std::erase_if(live_, [this](unsigned id) { return !sink_->isEffectAlive(id); });
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    // Noted before the attempt, so a load that fails is on record too.
    note("preloadBackgroundMusic", file);
    if (!sink_->preloadMusic(resolve(file)))
        ENG_LOG("AudioEngine: cannot load the music \"%s\"", file.c_str());
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    note("playBackgroundMusic", file, 0, loop);
    if (!sink_->playMusic(resolve(file), loop))
        ENG_LOG("AudioEngine: cannot play the music \"%s\"", file.c_str());
}

void AudioEngine::stopBackgroundMusic(bool) {
    note("stopBackgroundMusic", "");
    sink_->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    note("pauseBackgroundMusic", "");
    sink_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    note("resumeBackgroundMusic", "");
    sink_->resumeMusic();
}

void AudioEngine::rewindBackgroundMusic() {
    note("rewindBackgroundMusic", "");
    sink_->rewindMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return sink_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Clamped before it is stored, so a request for 1.5 is kept, noted and sent as 1.
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    note("setBackgroundMusicVolume", "", 0, false, musicVolume_);
    sink_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
    note("preloadEffect", file);
    if (!sink_->preloadEffect(resolve(file)))
        ENG_LOG("AudioEngine: cannot load the effect \"%s\"", file.c_str());
}

void AudioEngine::unloadEffect(const std::string& file) {
    note("unloadEffect", file);
    // Resolved the same way as in preloadEffect(), so the sink sees the same path for the same
    // file.
    sink_->unloadEffect(resolve(file));
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    forgetFinished();
    // The id is used up only once the sink accepts the effect. After a refusal the caller gets 0,
    // the note carries 0, and the next effect takes this same number.
    unsigned id = nextId_;
    if (!sink_->playEffect(id, resolve(file), loop)) {
        note("playEffect", file, 0, loop);
        ENG_LOG("AudioEngine: cannot play the effect \"%s\"", file.c_str());
        return 0;
    }
    ++nextId_;
    if (nextId_ == 0) nextId_ = 1;  // 0 means "no effect" to every caller
    live_.push_back(id);
    note("playEffect", file, id, loop);
    return id;
}

void AudioEngine::pauseEffect(unsigned id) {
    note("pauseEffect", "", id);
    // The request is noted either way, but an id that is 0, finished or from an earlier sink does
    // not reach the sink.
    if (isEffectPlaying(id)) sink_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    note("resumeEffect", "", id);
    if (isEffectPlaying(id)) sink_->resumeEffect(id);
}

void AudioEngine::stopEffect(unsigned id) {
    note("stopEffect", "", id);
    if (!isEffectPlaying(id)) return;
    sink_->stopEffect(id);
    // Removed here so the id is not offered to the sink again by the calls that act on all
    // effects.
    std::erase(live_, id);
}

void AudioEngine::pauseAllEffects() {
    note("pauseAllEffects", "");
    forgetFinished();
    for (unsigned id : live_) sink_->pauseEffect(id);
}

void AudioEngine::resumeAllEffects() {
    note("resumeAllEffects", "");
    forgetFinished();
    for (unsigned id : live_) sink_->resumeEffect(id);
}

void AudioEngine::stopAllEffects() {
    note("stopAllEffects", "");
    // No pruning is needed first, since the whole list is emptied right after.
    for (unsigned id : live_) sink_->stopEffect(id);
    live_.clear();
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    if (id == 0) return false;
    // The sink is asked only about ids in live_, which setSink() empties, so an id from before a
    // switch reads as not playing.
    return std::find(live_.begin(), live_.end(), id) != live_.end() && sink_->isEffectAlive(id);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    note("setEffectsVolume", "", 0, false, effectsVolume_);
    sink_->setEffectsVolume(effectsVolume_);
}

// Refers to the sink's own vector, not a snapshot: further engine calls and clearRecorded() change
// what it holds.
const std::vector<AudioCall>& AudioEngine::recorded() {
    const auto* rec = getInstance()->sink_->record();
    return rec ? *rec : kNoCalls;
}

void AudioEngine::clearRecorded() {
    getInstance()->sink_->clearRecord();
}

// An empty file matches any file. After playing effects "a" and "b" once each, the name
// "playEffect" alone gives 2, and with file "a" it gives 1.
int AudioEngine::countRecorded(const std::string& name, const std::string& file) {
    int n = 0;
    for (const auto& c : recorded())
        if (c.name == name && (file.empty() || c.file == file)) ++n;
    return n;
}

}  // namespace eng
