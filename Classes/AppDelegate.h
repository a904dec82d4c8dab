// AppDelegate: the application object. It runs once when the engine first has a surface
// (design size, shipped database, profile check, audio preload, first scene), answers the
// app leaving and re-entering the foreground, and owns the two functions through which the
// whole game plays music and sound cues by number.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Scene;
}

// The three settings of the remote configuration service, read by its client when it is
// set up. They come from the environment (VEGETABLE_CONFIG_URL, VEGETABLE_APP_ID,
// VEGETABLE_CONFIG_SECRET), else from the build's defaults. The secret is never logged.
struct RemoteConfigSettings {
    std::string serviceAddress;
    std::string appId;
    std::string secretKey;

    static RemoteConfigSettings fromEnvironment();
};

class AppDelegate {
  public:
    using SceneFactory = std::function<eng::Scene*()>;

    static constexpr int kMusicCount = 2;
    static constexpr int kSoundCount = 23;
    static constexpr int kHdWidthPixels = 800;  // from this window width on: the HD design

    AppDelegate();
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The running application object (null before one is made or after it is gone).
    static AppDelegate* getInstance();

    // The launch sequence; false when no first scene could be made.
    bool applicationDidFinishLaunching();
    // The surface was made again after the graphics context was lost: textures are
    // reloaded and "event_come_to_foreground" is posted; no scene is rebuilt.
    void applicationDidRecreateSurface();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // The app is about to end without going to the background first (the desktop's window
    // closed): the profile is kept, coins caught in a game still running included.
    void applicationWillTerminate();

    // What stands in the way of building a game from the resources found (after the launch
    // sequence chose the search path): the shared atlases every game screen draws from,
    // missing or damaged, and the frames no game can do without. Empty when all is there.
    // The atlases are loaded into the frame cache as a side effect (the game uses them).
    static std::string missingResources();

    // What the first scene is: the launcher (or a test) chooses it; without a factory an
    // empty scene runs. The pictures its first frame draws are decoded on a worker while
    // the game starts (the database check), so that frame does not wait for them.
    static void setFirstSceneFactory(SceneFactory factory,
                                     std::vector<std::string> firstPictures = {});
    // Starts decoding those pictures now, for a window of this size, so that they are ready
    // sooner still: the launcher calls it before the backend opens. (Launching decodes what
    // has not been started, for the window it finds.)
    static void decodeFirstPictures(float windowWidthPixels, float windowHeightPixels);

    // The settings handed to the remote configuration client at launch.
    static const RemoteConfigSettings& remoteConfigSettings();
    static void setRemoteConfigSettings(RemoteConfigSettings settings);

    // The design size and resource folder chosen for a window in pixels: the large design
    // from kHdWidthPixels wide on, or, given the height too, once the small design would be
    // scaled up as much as that in a window of any shape.
    struct DesignChoice {
        float width;
        float height;
        const char* searchPath;
    };
    static DesignChoice designFor(float windowWidthPixels, float windowHeightPixels = 0.f);
    // After the window grew past what the small design serves: the large design size and
    // art from the next screen on (its shared atlases loaded again). True when it switched;
    // a window that shrinks keeps the large art, which is never blurry.
    static bool useLargeArtIfGrown();
};

// The background music, by the number of its file "index<n>.mp3".
enum class Music : int {
    Menu = 1,  // the menus and the shops
    Play = 2,  // a challenge or mission game
};
// The sound cues, by the number of their file "sound<n>.mp3".
enum class SoundCue : int {
    BottleLands = 1,     // a magic bottle lands on the board
    BottlesThrown = 2,   // magic bottles are thrown; a bomb ball comes into play
    FirstStar = 3,       // the win layer's stars appear, one cue each
    SecondStar = 4,
    ThirdStar = 5,
    WinSparks = 6,       // the particles of the win layer
    Choose = 7,          // a main-menu item or a level is chosen
    VegetableLands = 8,
    BonusPhase = 9,      // the bonus phase of a challenge wave
    MissionWon = 10,
    CoinCaught = 11,     // a coin ball or a jem ball
    GameStarts = 12,     // the first touch starts a game
    BombGoesOff = 13,
    ScoreCountsUp = 14,  // the win layer counts the score up
    BallCaught = 16,     // a slow, stretch, protection, double-score or heart ball
    Roasted = 17,        // a vegetable roasted on the frying pan
    ResultShown = 18,    // a result layer (challenge result, mission lost) has appeared
    BombFuse = 19,
    ComicPanel2 = 20,    // the logo scene's comic panels 2 to 4
    ComicPanel3 = 21,
    ComicPanel4 = 22,
    Button = 23,         // any menu button is pressed
};

// Plays "index<n>.mp3" looping as the background music when the music switch is on.
void playMusicEffect(int n);
inline void playMusicEffect(Music m) {
    playMusicEffect(static_cast<int>(m));
}
// The music switch turned on or off: remembered in the profile (not saved), and the music
// stops at once (its data kept for the next start) or "index<n>.mp3" starts.
void setMusicSwitch(bool on, int n);
inline void setMusicSwitch(bool on, Music m) {
    setMusicSwitch(on, static_cast<int>(m));
}
// Plays "sound<n>.mp3" once when the sound switch is on; the effect's id, or 0 when nothing
// plays.
unsigned playSoundEffect(int n);
inline unsigned playSoundEffect(SoundCue cue) {
    return playSoundEffect(static_cast<int>(cue));
}
