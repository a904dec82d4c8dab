// The audio engine over the recording sink: ids, what each call leaves behind, and the
// record the scenario tests assert cues with.
#include "engine/AudioEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"

#include "harness/Harness.h"

namespace {

// Gives each test its own harness with rendering off. The harness is declared before the engine
// pointer and so is built first, and the engine is fetched when the harness is already up. The
// tests count ids from 1, so they depend on the engine starting afresh every time.
class AudioEngineTest : public ::testing::Test {
  protected:
    vt::Harness h{[] {
        vt::HarnessOptions o;
        o.render = false;
        return o;
    }()};
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
};

TEST_F(AudioEngineTest, EffectIdsStartAtOneAndAreNeverReused) {
    unsigned a = audio->playEffect("sound8.mp3");
    unsigned b = audio->playEffect("sound19.mp3", true);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    // Stopping effect 1 does not free its number: the next cue gets 3.
    EXPECT_EQ(audio->playEffect("sound8.mp3"), 3u);
    // Zero is the id of a cue that failed to play, so it must not count as playing.
    EXPECT_FALSE(audio->isEffectPlaying(0));
}

TEST_F(AudioEngineTest, RecordsPlayPauseResumeStopWithTheirIds) {
    unsigned fuse = audio->playEffect("sound19.mp3", true);
    audio->pauseEffect(fuse);
    // Paused state is asked of the sink rather than the engine. The unchecked cast holds as long
    // as the harness installs a RecordingAudioSink.
    auto* sink = static_cast<eng::RecordingAudioSink*>(audio->sink());
    EXPECT_TRUE(sink->isEffectPaused(fuse));
    audio->resumeEffect(fuse);
    EXPECT_FALSE(sink->isEffectPaused(fuse));
    audio->stopEffect(fuse);
    const auto& calls = h.audio();
    // Four calls were made that change something, and four are recorded; the isEffectPaused
    // queries leave no entry.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "playEffect");
    EXPECT_EQ(calls[0].file, "sound19.mp3");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[0].id, fuse);
    const char* rest[] = {"pauseEffect", "resumeEffect", "stopEffect"};
    for (int i = 0; i < 3; ++i) {
        // Entry 0 is the play call, so the three that follow are found one place further on.
        EXPECT_EQ(calls[std::size_t(i) + 1].name, rest[i]);
        EXPECT_EQ(calls[std::size_t(i) + 1].id, fuse);
    }
    EXPECT_EQ(h.audioCount("playEffect", "sound19.mp3"), 1);
    EXPECT_EQ(h.audioCount("playEffect", "sound8.mp3"), 0);
}

TEST_F(AudioEngineTest, AllEffectsPauseResumeAndStopTogether) {
    auto* sink = static_cast<eng::RecordingAudioSink*>(audio->sink());
    unsigned a = audio->playEffect("sound1.mp3");
    unsigned b = audio->playEffect("sound2.mp3", true);
    audio->pauseAllEffects();
    EXPECT_TRUE(sink->isEffectPaused(a));
    EXPECT_TRUE(sink->isEffectPaused(b));
    audio->resumeAllEffects();
    EXPECT_FALSE(sink->isEffectPaused(a));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_FALSE(audio->isEffectPlaying(b));
    // Calls with ids no longer playing change nothing and are still recorded.
    audio->resumeEffect(b);
    EXPECT_FALSE(audio->isEffectPlaying(b));
    EXPECT_EQ(h.audio().back().name, "resumeEffect");
}

TEST_F(AudioEngineTest, MusicPlaysPausesResumesAndStops) {
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("index1.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    // Paused music counts as not playing, so this query alone cannot tell paused from stopped.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // A second track is started while the first still plays, with no stop in between.
    audio->playBackgroundMusic("index2.mp3", true);
    EXPECT_EQ(h.audio().back().file, "index2.mp3");
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(3.f);
    // Volumes are clamped to the range 0 to 1: 3 becomes 1 here, and -1 becomes 0 for the effects
    // below.
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.f);
    audio->setEffectsVolume(-1.f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.f);
    EXPECT_EQ(h.audio().back().name, "setEffectsVolume");
}

TEST_F(AudioEngineTest, ALoopKeepsItsIdThroughManyCuesWhileOldCuesEnd) {
    unsigned fuse = audio->playEffect("sound19.mp3", true);
    unsigned first = audio->playEffect("sound8.mp3");
    // The fuse has id 1 and the first cue id 2, so these 500 cues take ids 3 to 502. That is far
    // more than can sound together, and the old cues have to give way while the loop keeps its
    // place.
    for (int i = 0; i < 500; ++i) audio->playEffect("sound8.mp3");
    EXPECT_TRUE(audio->isEffectPlaying(fuse));  // still pausable and stoppable by its id
    EXPECT_FALSE(audio->isEffectPlaying(first));
    audio->pauseEffect(fuse);
    EXPECT_TRUE(static_cast<eng::RecordingAudioSink*>(audio->sink())->isEffectPaused(fuse));
    // Only as many effects sound at once as a mixer has voices.
    int alive = 0;
    for (unsigned id = 1; id <= 502; ++id) alive += audio->isEffectPlaying(id) ? 1 : 0;
    // The total includes the looping fuse, so it holds one of the voices and the newer cues share
    // the rest.
    EXPECT_EQ(alive, int(eng::RecordingAudioSink::kVoices));
}

// A sink that refuses everything, like a desktop whose files are missing.
class RefusingSink : public eng::RecordingAudioSink {
  public:
    bool playEffect(unsigned, const std::string&, bool) override { return false; }
};

TEST_F(AudioEngineTest, AnEffectThatCannotPlayGetsIdZeroAndUsesNoId) {
    RefusingSink refusing;
    // The sink is a local that the engine merely points to, so it has to be detached before the
    // test returns.
    audio->setSink(&refusing);
    EXPECT_EQ(audio->playEffect("sound8.mp3"), 0u);
    // A null sink puts the engine back on one that can play, as the next call shows.
    audio->setSink(nullptr);
    // The refused cue did not advance the counter, so the first one that plays still gets id 1.
    EXPECT_EQ(audio->playEffect("sound8.mp3"), 1u);
}

// A sink that keeps the paths it was given.
class PathSink : public eng::RecordingAudioSink {
  public:
    // Notes the resolved path, then lets the base class play it, so the engine sees a normal
    // success.
    bool playEffect(unsigned id, const std::string& path, bool loop) override {
        paths.push_back(path);
        return RecordingAudioSink::playEffect(id, path, loop);
    }
    std::vector<std::string> paths;
};

// Cue files are looked up once, but always under the resources in use: a new root or search
// path finds the cue where it is now.
TEST_F(AudioEngineTest, ACueIsFoundUnderTheRootAndSearchPathInUse) {
    const std::filesystem::path a = std::filesystem::path(h.dir()) / "a";
    const std::filesystem::path b = std::filesystem::path(h.dir()) / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b / "HDTexture");
    // The same file name exists in all three folders, so the path alone tells which copy was
    // chosen.
    for (const auto& f : {a / "cue.mp3", b / "cue.mp3", b / "HDTexture" / "cue.mp3"})
        std::ofstream(f) << "x";
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so its settings are saved here and put back before
    // the assertion.
    const std::string root = files->getResourceRoot(), entry = files->getSearchPath();
    PathSink sink;
    audio->setSink(&sink);
    files->setSearchPath("");
    files->setResourceRoot(a.string());
    audio->playEffect("cue.mp3");
    // The repeat under an unchanged root must give the same path again, whether looked up or
    // remembered.
    audio->playEffect("cue.mp3");
    files->setResourceRoot(b.string());
    audio->playEffect("cue.mp3");
    // The copy directly under b still exists, so the last path shows that the search folder is
    // tried before the root itself.
    files->setSearchPath("HDTexture");
    audio->playEffect("cue.mp3");
    audio->setSink(nullptr);
    files->setResourceRoot(root);
    files->setSearchPath(entry);
    const std::vector<std::string> expected = {(a / "cue.mp3").string(), (a / "cue.mp3").string(),
                                               (b / "cue.mp3").string(),
                                               (b / "HDTexture" / "cue.mp3").string()};
    EXPECT_EQ(sink.paths, expected);
}

}  // namespace
