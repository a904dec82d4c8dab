// PauseLayer: the paused game's overlay. Its buttons call the owner; its two switches change
// the profile's sound and music at once; every other touch is eaten while it is shown.
#include "PauseLayer.h"
#include "MenuTestSupport.h"
#include "UserData.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"

using namespace uitest;

namespace {

// Away from the panel in the middle of the window.
const eng::Vec2 kNowhere(60, 300);

// The middle of a button, where a finger presses it.
eng::Vec2 centre(const eng::Node* item) {
    const eng::Size s = item->getContentSize();
    // Works from the button's own coordinates: an 80 by 40 item has its middle at (40, 20), and
    // the world transform carries that point through the parents' positions and scales to where
    // the touch must land.
    return item->nodeToWorldTransform().apply(eng::Vec2(s.width / 2, s.height / 2));
}

// The owning game scene: counts what its buttons asked for.
struct Owner {
    void resumeSelector(eng::Ref* s) { resumed.push_back(s); }
    void exitSelector(eng::Ref* s) { exited.push_back(s); }
    void playAgain_menuSelector(eng::Ref* s) {
        // The restart callback learns its level or mode only from the sender's tag, so the tag is
        // what gets recorded; the cast holds as long as the sender is a node.
        restartTags.push_back(static_cast<eng::Node*>(s)->getTag());
    }
    std::vector<eng::Ref*> resumed, exited;
    std::vector<int> restartTags;
};

class PauseLayerTest : public UiTest {
  protected:
    // `mode` ends up as the tag of the restart button, which is how 203 comes back to the owner in
    // the first test.
    PauseLayer* show(int mode = 2) {
        PauseLayer* layer = PauseLayer::create(&owner, &Owner::resumeSelector, &Owner::exitSelector,
                                               &Owner::playAgain_menuSelector, mode);
        EXPECT_NE(layer, nullptr);
        scene->addChild(layer, 9);
        return layer;
    }
    // Judges a switch by the picture of its currently selected item, so it follows what is
    // displayed rather than the profile; an item that is not a sprite item counts as false.
    static bool toggleShows(eng::MenuItemToggle* toggle, const char* frame) {
        auto* item = dynamic_cast<eng::MenuItemSprite*>(toggle->getSelectedItem());
        return item && shows(item->getNormalImage(), frame);
    }
    Owner owner;
};

TEST_F(PauseLayerTest, ButtonsCallTheOwnerWithThemselvesAsSender) {
    PauseLayer* layer = show(203);
    tap(centre(layer->getResumeItem()));
    tap(centre(layer->getMenuItem()));
    tap(centre(layer->getRestartItem()));
    ASSERT_EQ(owner.resumed.size(), 1u);
    EXPECT_EQ(owner.resumed[0], layer->getResumeItem());
    ASSERT_EQ(owner.exited.size(), 1u);
    EXPECT_EQ(owner.exited[0], layer->getMenuItem());
    EXPECT_EQ(owner.restartTags, std::vector<int>{203}) << "a mission restart carries its level";
    EXPECT_EQ(cues(23), 3);
}

TEST_F(PauseLayerTest, SoundSwitchStartsFromTheProfileAndFlipsIt) {
    // Set before show(), since the test expects the layer to open with the matching picture. The
    // save puts false in the store, which the reload at the end relies on.
    UserData::getData()->soundOn = false;
    UserData::getData()->saveData();
    PauseLayer* layer = show();
    EXPECT_TRUE(toggleShows(layer->getSoundToggle(), "pb_bt_yx2.png"));
    eng::LogCapture log;
    tap(centre(layer->getSoundToggle()));
    EXPECT_TRUE(UserData::getData()->soundOn);
    EXPECT_TRUE(toggleShows(layer->getSoundToggle(), "pb_bt_yx1.png"));
    // The logged digit runs against the flag: 0 when the sound has just gone on, 1 when it has
    // just gone off.
    EXPECT_TRUE(log.contains("sound_control:0"));
    tap(centre(layer->getSoundToggle()));
    EXPECT_FALSE(UserData::getData()->soundOn);
    EXPECT_TRUE(log.contains("sound_control:1"));
    // The third tap leaves the flag on in memory while the store still holds off. After two taps
    // both would be off, and the reload below could not tell a saved switch from an unsaved one.
    tap(centre(layer->getSoundToggle()));
    EXPECT_TRUE(UserData::getData()->soundOn);
    // Only the next save stores it.
    UserData::releaseShare();
    EXPECT_FALSE(UserData::getData()->soundOn) << "the switch must not save by itself";
}

TEST_F(PauseLayerTest, MusicSwitchStopsAtOnceAndRestartsThePlayMusic) {
    PauseLayer* layer = show();
    EXPECT_TRUE(toggleShows(layer->getMusicToggle(), "pb_bt_music1.png"));
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->playBackgroundMusic("index1.mp3");
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    // Drops the record of starting index1.mp3 above, so that the counts below come from the two
    // taps alone; otherwise the last expectation of 0 would meet 1.
    eng::AudioEngine::clearRecorded();

    tap(centre(layer->getMusicToggle()));
    EXPECT_FALSE(UserData::getData()->musicOn);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(eng::AudioEngine::countRecorded("stopBackgroundMusic"), 1);
    EXPECT_TRUE(toggleShows(layer->getMusicToggle(), "pb_bt_music2.png"));

    tap(centre(layer->getMusicToggle()));
    EXPECT_TRUE(UserData::getData()->musicOn);
    EXPECT_EQ(eng::AudioEngine::countRecorded("playBackgroundMusic", "index2.mp3"), 1);
    EXPECT_EQ(eng::AudioEngine::countRecorded("playBackgroundMusic", "index1.mp3"), 0);
}

TEST_F(PauseLayerTest, MusicSwitchStartsOffWhenTheProfileSaysSo) {
    UserData::getData()->musicOn = false;
    PauseLayer* layer = show();
    EXPECT_TRUE(toggleShows(layer->getMusicToggle(), "pb_bt_music2.png"));
    EXPECT_TRUE(toggleShows(layer->getSoundToggle(), "pb_bt_yx1.png"));
}

TEST_F(PauseLayerTest, WhileShownItEatsEveryOtherTouchButNotTheHandlersBeforeIt) {
    Probe playLayer(1);
    show();
    eng::LogCapture log;
    tap(kNowhere);
    EXPECT_EQ(playLayer.began, 0) << "the game beneath got a touch through the pause layer";
    EXPECT_TRUE(log.contains("PauseLayer::ccTouchBegan"));
    EXPECT_TRUE(owner.resumed.empty() && owner.exited.empty() && owner.restartTags.empty());
    EXPECT_TRUE(UserData::getData()->soundOn && UserData::getData()->musicOn);
    // Made after the pause layer yet served before it: the lower number goes first, so -1 is ahead
    // of the layer and 1 behind it.
    Probe overlay(-1);
    tap(kNowhere);
    EXPECT_EQ(overlay.began, 1);
}

TEST_F(PauseLayerTest, HiddenWithTouchesOffItLetsThePlayLayerHaveEveryTouch) {
    Probe playLayer(1);
    PauseLayer* layer = show();
    // How the game builds it and how it resumes.
    layer->setVisible(false);
    layer->setTouchEnabled(false);
    tap(kNowhere);
    tap(centre(layer->getResumeItem()));
    EXPECT_EQ(playLayer.began, 2);
    EXPECT_TRUE(owner.resumed.empty());
    // Pausing shows it and switches touches back on.
    layer->setVisible(true);
    layer->setTouchEnabled(true);
    tap(centre(layer->getResumeItem()));
    tap(kNowhere);
    EXPECT_EQ(owner.resumed.size(), 1u);
    // Still the 2 from the hidden phase: of the last two taps the button took one and the layer
    // ate the other.
    EXPECT_EQ(playLayer.began, 2);
}

}  // namespace
