// The launch sequence, the lifecycle answers and the audio cues. The order of the launch
// steps matters: the design size and search path must be set before anything loads art, the
// database must be in place before anything reads it, and the profile must be checked before
// the first getData() builds the in-memory profile from it.
#include "AppDelegate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "DBTool.h"
#include "Navigator.h"
#include "PayStep.h"
#include "RemoteConfig.h"
#include "UserData.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

#ifndef VEG_DEFAULT_CONFIG_URL
#error \
    "VEG_DEFAULT_CONFIG_URL, VEG_DEFAULT_APP_ID and VEG_DEFAULT_CONFIG_SECRET come from the build"
#endif

namespace {

AppDelegate* gApp = nullptr;
AppDelegate::SceneFactory gFirstScene;
std::vector<std::string> gFirstPictures;

RemoteConfigSettings& settingsStorage() {
    static RemoteConfigSettings settings = RemoteConfigSettings::fromEnvironment();
    return settings;
}

std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : std::string(fallback);
}

std::string numbered(const char* format, int n) {
    char name[32] = {};
    std::snprintf(name, sizeof name, format, n);
    return name;
}

constexpr const char* kMusicFormat = "index%d.mp3";
constexpr const char* kSoundFormat = "sound%d.mp3";
// The key-value store's legacy file name, which the profile check is asked about.
constexpr const char* kLegacyStoreName = "UserDefault.xml";

// The atlases of play and of every screen's buttons, with the frames that a game cannot be
// built without: the board (kind 1's ends and middle) and a heart of the hearts row.
struct EssentialAtlas {
    const char* list;
    std::initializer_list<const char*> frames;
};
const EssentialAtlas kEssentialAtlases[] = {
    {"pb.plist", {"pb_xin.png", "pb_nxin.png"}},
    {"pb1.plist", {}},
    {"banzi.plist", {"11.png", "10.png"}},
    {"shucai1.plist", {}},
    {"fengmian.plist", {}},
    {"cj1.plist", {}},
};

}  // namespace

std::string AppDelegate::missingResources() {
    auto* frames = eng::SpriteFrameCache::getInstance();
    std::string missing;
    auto add = [&missing](const std::string& what) {
        missing += (missing.empty() ? "" : ", ") + what;
    };
    std::size_t unreadable = 0;
    for (const EssentialAtlas& atlas : kEssentialAtlases) {
        if (!frames->addSpriteFramesWithFile(atlas.list)) {
            add(std::string("the atlas ") + atlas.list + " (missing or damaged)");
            ++unreadable;
            continue;
        }
        for (const char* frame : atlas.frames)
            if (!frames->findSpriteFrame(frame))
                add(std::string("the frame ") + frame + " of " + atlas.list);
    }
    if (unreadable == std::size(kEssentialAtlases))
        missing += " (is this the game's resource folder?)";
    // Installed at launch only when sound (DBTool::ensureSoundCopy).
    if (!UserData::isExistFile(DBTool::kFileName))
        add(std::string("the database ") + DBTool::kFileName +
            " (the shipped one is missing or damaged)");
    return missing;
}

RemoteConfigSettings RemoteConfigSettings::fromEnvironment() {
    RemoteConfigSettings s;
    s.serviceAddress = envOr("VEGETABLE_CONFIG_URL", VEG_DEFAULT_CONFIG_URL);
    s.appId = envOr("VEGETABLE_APP_ID", VEG_DEFAULT_APP_ID);
    s.secretKey = envOr("VEGETABLE_CONFIG_SECRET", VEG_DEFAULT_CONFIG_SECRET);
    return s;
}

AppDelegate::AppDelegate() {
    if (gApp) ENG_LOG("AppDelegate: a second application object replaces the first");
    gApp = this;
}

AppDelegate::~AppDelegate() {
    if (gApp == this) gApp = nullptr;
}

AppDelegate* AppDelegate::getInstance() {
    return gApp;
}

void AppDelegate::setFirstSceneFactory(SceneFactory factory,
                                       std::vector<std::string> firstPictures) {
    gFirstScene = std::move(factory);
    gFirstPictures = std::move(firstPictures);
}

void AppDelegate::decodeFirstPictures(float windowWidthPixels, float windowHeightPixels) {
    eng::FileUtils::getInstance()->setSearchPath(
        designFor(windowWidthPixels, windowHeightPixels).searchPath);
    for (const std::string& picture : gFirstPictures)
        eng::TextureCache::getInstance()->decodeAhead(picture);
}

const RemoteConfigSettings& AppDelegate::remoteConfigSettings() {
    return settingsStorage();
}

void AppDelegate::setRemoteConfigSettings(RemoteConfigSettings settings) {
    settingsStorage() = std::move(settings);
}

AppDelegate::DesignChoice AppDelegate::designFor(float windowWidthPixels,
                                                 float windowHeightPixels) {
    // The small design is 3:2; in a taller or wider window its scale is set by the shorter way.
    const float served = windowHeightPixels > 0.f
                             ? std::min(windowWidthPixels, 1.5f * windowHeightPixels)
                             : windowWidthPixels;
    if (served < kHdWidthPixels) return {480.f, 320.f, "Texture"};
    return {960.f, 640.f, "HDTexture"};
}

bool AppDelegate::useLargeArtIfGrown() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size frame = director->getFrameSize();
    const DesignChoice want = designFor(frame.width, frame.height);
    if (want.width <= director->getWinSize().width) return false;
    ENG_INFO("AppDelegate: the window is %gx%g now; the large art from this screen on", frame.width,
             frame.height);
    eng::FileUtils::getInstance()->setSearchPath(want.searchPath);
    director->setDesignResolutionSize(want.width, want.height);
    // Frames of the small atlases would keep their sizes; the screens load theirs anew.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::TextureCache::getInstance()->removeUnusedTextures();
    const std::string missing = missingResources();
    if (!missing.empty()) ENG_LOG("AppDelegate: the large art lacks %s", missing.c_str());
    return true;
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = eng::Director::getInstance();
    // 1. The view is the backend's window; the backend has already given the director its
    //    frame size in pixels.
    // 2. The remote configuration client gets its settings; nothing is sent from here.
    const RemoteConfigSettings& remote = remoteConfigSettings();
    RemoteConfig* client = RemoteConfig::getInstance();
    client->setupServiceAddress(remote.serviceAddress);
    client->setupAppID(remote.appId);
    client->setupSecretKey(remote.secretKey);

    // 3. Design size by the window width, stretched onto the whole window.
    const DesignChoice design =
        designFor(director->getFrameSize().width, director->getFrameSize().height);
    eng::FileUtils::getInstance()->setSearchPath(design.searchPath);
    director->setDesignResolutionSize(design.width, design.height);
    //    The first scene's pictures are found in the design's folders; their decoding
    //    overlaps the steps up to the first scene.
    for (const std::string& picture : gFirstPictures)
        eng::TextureCache::getInstance()->decodeAhead(picture);

    // 4. The shipped database, when the writable folder has none yet.
    //    A copy there that is damaged or lacks what the game reads is kept aside and replaced.
    DBTool::ensureSoundCopy();
    //    A paying step cut off by the end of the last run is carried through to both files.
    PayStep::settle();

    // 5./6. A profile left in the legacy form, missing, or edited outside the game starts
    //    again from the first-run values.
    if (eng::UserDefault::isXMLFileExist() || !UserData::isModifyFile(kLegacyStoreName))
        UserData::writeDefaults();

    // 7. Every music track and cue, so that the first play does not stall a frame.
    auto* audio = eng::AudioEngine::getInstance();
    for (int n = 1; n <= kMusicCount; ++n) audio->preloadBackgroundMusic(numbered(kMusicFormat, n));
    for (int n = 1; n <= kSoundCount; ++n) audio->preloadEffect(numbered(kSoundFormat, n));

    // 8. Sixty frames a second (the engine shows no frame statistics).
    director->setAnimationInterval(1.0 / 60.0);

    // 9. The first scene.
    eng::Scene* first = gFirstScene ? gFirstScene() : eng::Scene::create();
    if (!first) {
        ENG_LOG("AppDelegate: the first scene could not be made");
        return false;
    }
    director->runWithScene(first);
    Navigator::setBeforeMove(&AppDelegate::useLargeArtIfGrown);
    return true;
}

void AppDelegate::applicationDidRecreateSurface() {
    // The scenes are intact; only what lived in the lost graphics context comes back.
    eng::TextureCache::getInstance()->reloadAllTextures();
    eng::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
}

void AppDelegate::applicationDidEnterBackground() {
    // The backend stops calling frames while the app is away; the director stands still too,
    // so that nothing runs when a frame does come.
    eng::Director::getInstance()->pause();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
    eng::AudioEngine::getInstance()->pauseAllEffects();
    // A phone ends an app in the background without a word: what the player caught in a game
    // still running is in memory alone until now.
    UserData::getData()->saveData();
}

void AppDelegate::applicationWillTerminate() {
    UserData::getData()->saveData();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->resume();
    eng::AudioEngine::getInstance()->resumeBackgroundMusic();
    eng::AudioEngine::getInstance()->resumeAllEffects();
}

void playMusicEffect(int n) {
    ENG_ASSERT(n != 0, "music_Id can't null");
    if (n == 0) return;
    if (!UserData::getData()->musicOn) return;
    eng::AudioEngine::getInstance()->playBackgroundMusic(numbered(kMusicFormat, n), true);
}

void setMusicSwitch(bool on, int n) {
    UserData::getData()->musicOn = on;
    if (on)
        playMusicEffect(n);
    else
        eng::AudioEngine::getInstance()->stopBackgroundMusic(false);
}

unsigned playSoundEffect(int n) {
    ENG_ASSERT(n != 0, "sound_Id can't null");
    if (n == 0) return 0;
    if (!UserData::getData()->soundOn) return 0;
    return eng::AudioEngine::getInstance()->playEffect(numbered(kSoundFormat, n), false);
}
