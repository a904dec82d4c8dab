// The desktop mixer opening its device on a worker: what the game asks for before the device
// is up (preloads, music, pause, volume, cues) comes out the same as if it had been open from
// the start, and without a device every call reaches the silent sink instead.
// The SDL backend is private to the engine; its sink is reached by path.
#include "../../engine/backend/sdl/MixerAudioSink.h"
#include "../../engine/backend/sdl/MixerFunctions.h"

#include <SDL_error.h>
#include <SDL_timer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/Log.h"

namespace {

const std::string kRes = VEG_RESOURCES_DIR;

// Chooses SDL's audio driver for one test and puts the old choice back.
class AudioDriverScope {
  public:
    explicit AudioDriverScope(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old, had_ = true;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverScope() {
        if (had_)
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

  private:
    std::string old_;
    bool had_ = false;
};

TEST(MixerAudioSinkTest, RequestsMadeWhileTheDeviceOpensTakeEffectOnceItIsUp) {
    AudioDriverScope driver("dummy");
    eng::RecordingAudioSink silent;
    eng::MixerAudioSink mixer;
    mixer.openAsync(&silent);
    // Straight after the start: nothing has waited for the device yet.
    EXPECT_TRUE(mixer.preloadMusic(kRes + "/index1.mp3"));
    EXPECT_TRUE(mixer.preloadEffect(kRes + "/sound8.mp3"));
    mixer.setMusicVolume(0.5f);
    EXPECT_TRUE(mixer.playMusic(kRes + "/index1.mp3", true));
    mixer.pauseMusic();
    EXPECT_FALSE(mixer.isMusicPlaying());

    ASSERT_TRUE(mixer.waitUntilOpen()) << SDL_GetError();
    EXPECT_TRUE(mixer.isOpen());
    EXPECT_FALSE(mixer.isMusicPlaying()) << "the pause given before the device was up is lost";
    mixer.resumeMusic();
    EXPECT_TRUE(mixer.isMusicPlaying()) << "the music asked for early never started";
    // A cue plays on the real mixer, with its id.
    EXPECT_TRUE(mixer.playEffect(7, kRes + "/sound8.mp3", true));
    EXPECT_TRUE(mixer.isEffectAlive(7));
    mixer.stopEffect(7);
    EXPECT_FALSE(mixer.isEffectAlive(7));
    EXPECT_EQ(mixer.record(), nullptr);
    mixer.close();
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_TRUE(silent.record()->empty()) << "the silent sink was used beside a real device";
}

// No sound device, or no SDL_mixer on the machine (it is opened with the device): the game
// plays on silently either way.
TEST(MixerAudioSinkTest, WithoutADeviceOrMixerEveryCallReachesTheSilentSink) {
    // A missing library is said once a process: a name of its own for each run of the test.
    static int run = 0;
    const std::string missing = "libSDL2_mixer-missing" + std::to_string(++run) + ".so.0";
    struct Case {
        const char* name;
        const char* driver;
        std::string library;
        std::string said;
    } cases[] = {
        {"no device", "no-such-driver", eng::MixerFunctions::kLibrary, "no sound device"},
        {"no mixer", "dummy", missing, "audio: cannot open " + missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.library != eng::MixerFunctions::kLibrary && VEG_LINKED_LIBRARIES) continue;
        AudioDriverScope driver(c.driver);
        eng::LogCapture log;
        eng::RecordingAudioSink silent;
        eng::MixerAudioSink mixer(c.library);
        mixer.openAsync(&silent);
        EXPECT_TRUE(mixer.playMusic("index2.mp3", true));
        // The first frames pump the sink until the worker has given up.
        for (int i = 0; i < 5000 && !mixer.pump(); ++i) SDL_Delay(1);
        ASSERT_TRUE(mixer.pump());
        EXPECT_FALSE(mixer.isOpen());
        EXPECT_TRUE(mixer.isMusicPlaying());
        EXPECT_TRUE(silent.isMusicPlaying()) << "the early music request was dropped";
        // Effects behave as they do headless: alive until stopped.
        EXPECT_TRUE(mixer.playEffect(3, "sound19.mp3", true));
        EXPECT_TRUE(mixer.isEffectAlive(3));
        mixer.stopEffect(3);
        EXPECT_FALSE(mixer.isEffectAlive(3));
        ASSERT_NE(mixer.record(), nullptr);
        EXPECT_EQ(mixer.record(), silent.record());
        mixer.close();
        // A game without sound says so once, whatever it then asks of the sound.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(c.said), std::string::npos) << log.lines()[0].text;
    }
}

TEST(MixerAudioSinkTest, ClosingWhileTheWorkerRunsJoinsItCleanly) {
    AudioDriverScope driver("dummy");
    eng::RecordingAudioSink silent;
    for (int round = 0; round < 3; ++round) {
        eng::MixerAudioSink mixer;
        mixer.openAsync(&silent);
        for (int n = 1; n <= 23; ++n)
            mixer.preloadEffect(kRes + "/sound" + std::to_string(n) + ".mp3");
        mixer.close();
        EXPECT_FALSE(mixer.isOpen());
    }
}

}  // namespace

// Copies of one sound started in the same moment add up in phase (vegetables landing in one
// frame): each copy plays at half the level of the one before, other sounds and a later start
// at the full effects volume.
TEST(MixerAudioSinkTest, CopiesOfASoundStartedAtOnceEachPlayAtHalfTheLevel) {
    AudioDriverScope driver("dummy");
    eng::MixerAudioSink mixer;
    ASSERT_TRUE(mixer.open()) << SDL_GetError();
    mixer.setEffectsVolume(0.8f);
    auto level = [](float share) { return int(share * MIX_MAX_VOLUME + 0.5f); };
    const int full = level(0.8f);
    auto volumes = [mix = eng::MixerFunctions::get()] {
        std::map<const Mix_Chunk*, std::vector<int>> v;
        for (int ch = 0; ch < eng::MixerAudioSink::kChannels; ++ch)
            if (mix->Playing(ch)) v[mix->GetChunk(ch)].push_back(mix->Volume(ch, -1));
        return v;
    };
    // Looping, so nothing ends while the test looks.
    for (unsigned id : {1u, 2u, 3u}) ASSERT_TRUE(mixer.playEffect(id, kRes + "/sound8.mp3", true));
    ASSERT_TRUE(mixer.playEffect(4, kRes + "/sound11.mp3", true));
    auto v = volumes();
    ASSERT_EQ(v.size(), 2u);
    std::vector<int> copies, other;
    for (auto& [chunk, list] : v) (list.size() == 3 ? copies : other) = list;
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, (std::vector<int>{level(0.2f), level(0.4f), full}));
    EXPECT_EQ(other, std::vector<int>{full});
    mixer.stopEffect(1);
    mixer.stopEffect(2);
    mixer.stopEffect(3);
    SDL_Delay(60);
    ASSERT_TRUE(mixer.playEffect(5, kRes + "/sound8.mp3", true));
    v = volumes();
    for (auto& [chunk, list] : v) EXPECT_EQ(list, std::vector<int>{full});
    mixer.close();
}
