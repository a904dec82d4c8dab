// The overlay and menu tests' set-up (UiTestSupport.h).
#include "UiTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "UserData.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/PVR.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "harness/DirectorSteps.h"
#include "harness/TempDir.h"
#include "numProcess.h"

namespace uitest {

// Built once and never changed afterwards, so the c_str() pointers that panelFrames() takes from
// these strings stay valid.
const std::vector<std::string>& smallNumbers() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 1; i <= 6; ++i) n.push_back("pb_small_" + std::to_string(i) + ".png");
        return n;
    }();
    return names;
}
// Names and sizes for the pb sheet that SetUp writes. The digit frames pb_0 to pb_9 must stay in
// the list, since shownValue() recognises a digit by its frame and returns -1 when none matches.
const std::vector<FrameSize>& panelFrames() {
    static const std::vector<FrameSize> frames = [] {
        std::vector<FrameSize> f = {{"pb_t20.png", 30, 120},      {"pb_t21.png", 30, 120},
                                    {"pb_bt_menu.png", 60, 40},   {"pb_bt_restart.png", 60, 40},
                                    {"pb_bt_resume.png", 60, 40}, {"pb_bt_yx1.png", 40, 30},
                                    {"pb_bt_yx2.png", 40, 30},    {"pb_bt_music1.png", 40, 30},
                                    {"pb_bt_music2.png", 40, 30}, {"pb_word_fh1.png", 120, 30},
                                    {"pb_bs.png", 20, 20},        {"pb_x.png", 10, 10},
                                    {"pb_time1.png", 100, 20},    {"pb_time2.png", 90, 12},
                                    {"pb_bt_usefh.png", 80, 40},  {"pb_bt_skip.png", 50, 30},
                                    {"pb_head1.png", 60, 30},     {"pb_head2.png", 20, 16},
                                    {"menu_more.png", 40, 40},    {"menu_rate.png", 40, 40},
                                    {"menu_share.png", 40, 40},   {"pb_t3.png", 80, 50},
                                    {"pb_zz.png", 20, 20},        {"pb_stop.png", 30, 30}};
        static const char* digits[] = {"pb_0.png", "pb_1.png", "pb_2.png", "pb_3.png", "pb_4.png",
                                       "pb_5.png", "pb_6.png", "pb_7.png", "pb_8.png", "pb_9.png"};
        for (const char* d : digits) f.push_back({d, 10, 14});
        static const char* fingers[] = {"finger_1.png", "finger_2.png", "finger_3.png",
                                        "finger_4.png", "finger_5.png"};
        for (const char* d : fingers) f.push_back({d, 24, 24});
        // Alerts, level icons and the mission pop-ups.
        f.insert(f.end(), {{"pb_yes.png", 60, 30},
                           {"pb_no.png", 60, 30},
                           {"pb_lock.png", 20, 24},
                           {"pb_small_selv.png", 50, 50},
                           {"pb_small_nstar.png", 60, 18},
                           {"pb_small_star.png", 12, 12}});
        for (int i = 1; i <= 6; ++i) f.push_back({smallNumbers()[i - 1].c_str(), 14, 20});
        return f;
    }();
    return frames;
}
const std::vector<FrameSize>& labelFrames() {
    static const std::vector<FrameSize> frames = {{"pb_lost.png", 100, 30},
                                                  {"pb_bscore.png", 60, 20},
                                                  {"pb_score.png", 50, 20},
                                                  {"jx_1.png", 30, 40},
                                                  {"jx_2.png", 120, 60}};
    return frames;
}

// Callers append file names straight to the result, so they count on it ending in a separator.
// SetUp takes an empty result as failure.
std::string makeTempDir(const char* tag) {
    return vt::makeTempDir(std::string("veg-ui-") + tag + "-");
}

// Order matters here: old singletons go first, then the file paths are set, then the atlases are
// written and loaded through those paths, and only then does a scene run. A fatal failure in this
// body makes GoogleTest skip the test itself, but TearDown still runs.
void UiTest::SetUp() {
    dir = makeTempDir("t");
    ASSERT_FALSE(dir.empty());
    eng::Log::setQuiet(true);
    resetProcessWide();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // The temporary directory is both resource root and writable path, so a sheet saved there by
    // writeAtlas() can be loaded by its bare name.
    files->setResourceRoot(dir);
    files->setSearchPath("");
    // The shipped fonts are linked into the temporary root, since the root no longer points at the
    // real resources.
    std::filesystem::create_directory_symlink(std::string(VEG_RESOURCES_DIR) + "/fonts",
                                              dir + "fonts");
    files->setWritablePath(dir);
    // The settings database lives in the test's own directory and is removed with it.
    eng::UserDefault::openAt(dir + "UserDefault.sqlite");
    writeAtlas("pb.pvr.ccz", panelFrames());
    writeAtlas("pb1.pvr.ccz", labelFrames());

    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(W, H);
    director->setFrameSize(W, H);
    scene = eng::Scene::create();
    director->runWithScene(scene);
    director->mainLoopStep(0.f, nullptr);

    // Known starting values for each test, set on the live profile without a save call here.
    UserData* profile = UserData::getData();
    profile->coins = 100;
    profile->jems = 2;
    profile->bestScore = 0.f;
    profile->soundOn = true;
    profile->musicOn = true;
    profile->challengeStage = 101;
    // Sounds recorded during set-up are dropped, so cues() counts from the start of the test body.
    eng::AudioEngine::clearRecorded();
}

// The singletons are released before their directory is deleted. The error_code overload reports a
// failed removal without throwing, and remove_all deletes the fonts link itself, not the shipped
// fonts behind it.
void UiTest::TearDown() {
    resetProcessWide();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    eng::Log::setQuiet(false);
}

// Runs on both sides of a test, so state left by another test in the same process is dropped too.
// The director goes first and the pool is drained next, ahead of the frame and texture caches that
// the scene's sprites draw on.
void UiTest::resetProcessWide() {
    eng::Director::destroyInstance();
    eng::AutoreleasePool::instance().drain();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    UserData::releaseShare();
    eng::UserDefault::destroyInstance();
    eng::AudioEngine::end();
    eng::JavaBridge::clearHost();
    eng::setMessageBoxHandler({});
}

// Saves a blank 512 x 512 sheet, loads it back as a texture and registers a named frame for each
// entry, packed left to right in rows. The tests need frame names and sizes, not pictures.
void UiTest::writeAtlas(const char* file, const std::vector<FrameSize>& frames) {
    constexpr float kSide = 512.f;
    ASSERT_TRUE(eng::PVR::saveCCZ(dir + file, eng::Image(int(kSide), int(kSide))));
    eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(file);
    ASSERT_NE(texture, nullptr);
    float x = 0.f, y = 0.f, rowHeight = 0.f;
    for (const FrameSize& f : frames) {
        // Starts a new row when the frame would cross the right edge. In panelFrames() the first
        // nine frames bring x to 409, and the tenth, 120 wide, would reach 529, so it moves to x 0
        // and y 121, below the tallest frame (120) plus a one-pixel gap.
        if (x + f.w > kSide) {
            x = 0.f;
            y += rowHeight + 1.f;
            rowHeight = 0.f;
        }
        // A list that outgrows the sheet fails here instead of registering frames outside the
        // texture.
        ASSERT_LE(y + f.h, kSide);
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::create(texture, eng::Rect(x, y, f.w, f.h)), f.name);
        x += f.w + 1.f;
        rowHeight = std::max(rowHeight, f.h);
    }
}

void UiTest::step(float seconds, float dt) {
    vt::stepDirector(seconds, dt);
}
// Tests give points in world space, as centreOf() returns them, while the director's touch calls
// are fed the converted point.
eng::Vec2 UiTest::px(const eng::Vec2& p) {
    return eng::Director::getInstance()->convertToUI(p);
}
// Use the same id for the later move, up or cancel of this touch.
void UiTest::down(const eng::Vec2& p, int id) {
    eng::Vec2 v = px(p);
    eng::Director::getInstance()->touchBegan(id, v.x, v.y);
}
void UiTest::move(const eng::Vec2& p, int id) {
    eng::Vec2 v = px(p);
    eng::Director::getInstance()->touchMoved(id, v.x, v.y);
}
void UiTest::up(const eng::Vec2& p, int id) {
    eng::Vec2 v = px(p);
    eng::Director::getInstance()->touchEnded(id, v.x, v.y);
}
void UiTest::cancel(const eng::Vec2& p, int id) {
    eng::Vec2 v = px(p);
    eng::Director::getInstance()->touchCancelled(id, v.x, v.y);
}
// No director step runs between press and release or after them, so a test waiting for an action
// to play must call step() itself.
void UiTest::tap(const eng::Vec2& p, int id) {
    down(p, id);
    up(p, id);
}
eng::Vec2 UiTest::centreOf(const eng::Node* node) {
    eng::Size s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

// False for a null node, a node that is not a sprite, or a frame name the cache does not find, so
// a mistyped name looks the same as a different picture.
bool UiTest::shows(const eng::Node* node, const char* frame) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
    return sprite && f && const_cast<eng::Sprite*>(sprite)->isFrameDisplayed(f);
}

// Reads the number back from its digit sprites, units first: sprites showing 5, 2 and 1 give 5 +
// 20 + 100 = 125. A null number, or a sprite showing none of the ten digit frames, gives -1; a
// digit count of zero gives 0.
long long UiTest::shownValue(const numProcess* number) {
    if (!number) return -1;
    long long value = 0, place = 1;
    for (int i = 0; i < number->getDigitCount(); ++i, place *= 10) {
        int digit = -1;
        for (int d = 0; d < 10 && digit < 0; ++d) {
            std::string frame = "pb_" + std::to_string(d) + ".png";
            if (shows(number->getDigitSprites()[i].get(), frame.c_str())) digit = d;
        }
        if (digit < 0) return -1;
        value += digit * place;
    }
    return value;
}

// Counts the recorded playEffect calls for the file named with n, so cues(3) looks for sound3.mp3.
int UiTest::cues(int n) {
    return eng::AudioEngine::countRecorded("playEffect", "sound" + std::to_string(n) + ".mp3");
}

}  // namespace uitest
