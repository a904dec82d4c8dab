// BaseScene: the layer a challenge game is played on. It owns the board, the vegetables, the
// prop balls and magic bottles, the hearts, score, combo and coin displays, its own vegetable
// clock, and moves the game through waiting, running, paused, offering a revive and ended.
// The four challenge stages derive from it and add only their scenery.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "DBTool.h"
#include "PlayHud.h"
#include "engine/Layer.h"

namespace eng {
class ActionManager;
class DrawNode;
class MenuItem;
class Scheduler;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class GangPlankSprite;
class PauseLayer;
class ParallaxNodeExtras;
class VegetableSprite;
class alertMenu;
class ballSprite;
class magicBottle;
class mission_reliveLayer;
class numProcess;

class BaseScene : public eng::Layer {
  public:
    // Ended closes a challenge game; a mission game ends Won or Lost.
    enum class GameState { Waiting, Running, Paused, Revive, Ended, Won, Lost };

    // Tags of children that other code finds by tag.
    static constexpr int kStartHintTag = 202;
    static constexpr int kScorePopupTag = 325;
    static constexpr int kCoinDisplayTag = PlayHud::kCoinDisplayTag;
    static constexpr int kJemDisplayTag = PlayHud::kJemDisplayTag;
    // Tags of short-lived nodes that end in releaseAnimate.
    static constexpr int kStarTag = 121;
    static constexpr int kTrailTag = 212;
    static constexpr int kLayerChildTag = 220;
    static constexpr int kLostHeartTag = 221;
    static constexpr int kExplosionTag = 225;
    static constexpr int kSoulTag = 301;
    static constexpr int kFlyingCoinTag = 321;
    static constexpr int kFlyingHeartTag = 326;

    ~BaseScene() override;

    // Builds the game: called once by the stage after it set `stage` and loaded "cj1.plist".
    void initRescourseData();
    void addKindOfVegetable();
    void addKindOfProps();
    void selectGangplank();
    void releaseAnimate(eng::Node* node);

    // One frame of play, in the order the stages run them.
    void updateVegetables(float dt, int kind);
    virtual void vegetableHandle(float dt);
    void reJumpTo(VegetableSprite* v);
    void updateBall(float dt);
    void colorBallHandle(float dt);
    void updateMagicBottle(float dt);
    void magicBottleHandle(float dt);
    void updateMotionOfBall(float dt);

    // Control, pause, revive and end.
    void pauseSelector(eng::Ref* sender);
    void resumeSelector(eng::Ref* sender);
    virtual void exitSelector(eng::Ref* sender);
    virtual void playAgain_menuSelector(eng::Ref* sender);
    virtual void endScene();
    void useRelive_menuSelector(eng::Ref* sender);
    void displyLoser_Selector(eng::Ref* sender);
    void releaseLayer(eng::Node* sender);

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void registerWithTouchDispatcher() override;
    // Keys: Back presses the pause button and, on the pause layer, RESUME (its menu names it
    // the back item); before the game starts Back leaves it. The Menu key pauses and resumes.
    // Left and Right (and the d-pad) move the board while held, the left stick in proportion
    // to its push; Enter or a direction starts the game from its start hint.
    void keyMenuClicked() override;
    void keyBackClicked() override;
    void keyPressed(eng::KeyCode key) override;
    void keyReleased(eng::KeyCode key) override;
    void stickMoved(float x) override;
    // The board by keys: it starts at kKeyStartShare of its top speed (so a tap nudges it) and
    // reaches the top speed, kKeyTopSpeed window widths a second, after kKeyRamp seconds, so a
    // held key takes it across its whole range (0.56 of the width) in under half a second.
    static constexpr float kKeyTopSpeed = 1.4f;
    static constexpr float kKeyStartShare = 0.3f;
    static constexpr float kKeyRamp = 0.12f;
    // The stick moves the board at the top speed times its push beyond the dead zone (the
    // dead zone of XInput's left stick, 7849 of 32767), so a resting stick leaves it still.
    static constexpr float kStickDeadZone = 0.24f;

    // What the stage draws each frame and where a spawn may come from.
    virtual void playBack_could(float dt);
    // The per-frame handler, started by the first touch.
    virtual void gameUpdate(float dt);
    // The kind a normal-phase spawn may use in this frame.
    int chooseKind();

    // Read by tests, the stats line and the built-in player; the state changes only through
    // the game's own transitions. Everything else of a game is read through its fields below.
    GameState getGameState() const { return state; }

    // Counters of this game, for the stats line and the built-in player.
    int thrownCount = 0;
    int savedCount = 0;
    int landedCount = 0;  // every landing, a vegetable roasted on the pan included
    double playedSeconds = 0;  // time running (not waiting, paused or offering a revive)
    int lostCount = 0;
    // Vegetables other than kind 15 thrown, saved and lost, per wave (the built-in player reports
    // them).
    struct WaveTally {
        int thrown = 0, saved = 0, lost = 0, spoiledThrown = 0, spoiledCaught = 0;
    };
    std::vector<WaveTally> waveTallies;

    // The fields of a challenge game.
    PauseLayer* pauseLayer = nullptr;
    mission_reliveLayer* reliveLayer = nullptr;
    eng::MenuItem* pauseButton = nullptr;
    alertMenu* pauseMenu = nullptr;
    GangPlankSprite* board = nullptr;
    eng::Vec2 touchPoint, previousTouchPoint;
    ParallaxNodeExtras* parallax = nullptr;
    eng::SpriteBatchNode* vegetableBatch = nullptr;
    eng::SpriteBatchNode* boardBatch = nullptr;
    eng::SpriteBatchNode* sceneryBatch = nullptr;
    eng::SpriteBatchNode* hudBatch = nullptr;
    numProcess* scoreDisplay = nullptr;
    numProcess* coinDisplay = nullptr;
    numProcess* jemDisplay = nullptr;
    numProcess* multiplierDisplay = nullptr;
    numProcess* comboDisplay = nullptr;
    eng::Sprite* multiplierSign = nullptr;
    eng::Sprite* comboSign = nullptr;
    eng::Sprite* panHint = nullptr;
    eng::DrawNode* redFrame = nullptr;
    int dragDirection = 0;
    int lives = 0;
    int score = 0;
    int scoreStep = 0;
    int coins = 0;
    int harmonicaSaves = 0;
    int jems = 0;
    int stage = 0;
    int wave = 0;
    int combo = 0;
    unsigned bonusEffectId = 0;
    float heartBallTimer = 0, bombBallTimer = 0, coinBallTimer = 0, jemBallTimer = 0;
    float heartBallDelay = 10, bombBallDelay = 5, coinBallDelay = 5, jemBallDelay = 25;
    float propBallTimer = 0, propBallDelay = 15;
    float spawnInterval = 1.5f;
    float multiplierTimer = 0;
    int bonusOffset = 0;
    float effectTimer = 0;
    float spawnTimer = 0;
    float waveTimer = 0;
    float bottleTimer = 0;
    std::vector<PropsBall> ownedProps;
    std::vector<Vegetable> ownedVegetables;
    std::vector<Gangplank> boardsInUse;
    bool doubleScore = false;
    bool waitingForStart = true;
    bool bonusPlaying = false;
    std::vector<eng::Sprite*> hearts;
    std::vector<VegetableSprite*> vegetables;  // each retained while listed
    std::vector<ballSprite*> balls;            // each retained while listed
    std::vector<magicBottle*> bottles;         // each retained while listed
    std::vector<eng::Node*> clouds;
    eng::ActionManager* vegetableClock = nullptr;  // retained
    eng::Scheduler* playClock = nullptr;           // retained

    bool init() override;

  protected:
    BaseScene();
    // What every stage does when it is made: its atlases, `stage`, the game, its scenery.
    bool initStage(int stageNumber);
    // The play atlases and those of the stage's (or world's) scenery.
    static void loadPlayAtlases(int stageNumber);
    void addBackground();
    // The play area both modes share: heads-up display, hearts for `lives`, pause layer and
    // button, batches and the vegetable clock. No board: each mode makes its own.
    void buildPlayArea();

    // Where a mission game's rules differ from a challenge game's (the mission sets them).
    struct PlayRules {
        bool boardKeepsLength = false;     // no growing on a catch, no shrinking on a loss
        bool panRefusesEveryBall = false;  // a pan takes no ball's effect, not just protection
        bool reviveFreezesBalls = true;    // the revive offer also stops the balls and the fuse
        int reviveLayerZ = 3;
    };
    PlayRules rules;
    // The number the pause and revive layers carry: the stage, or a mission's level id.
    virtual int modeTag() const { return stage; }
    // Hearts the game may hold.
    virtual int heartLimit() const;
    // The board's own look after protection or a pan wears off.
    virtual void restoreBoardLook();
    // The result of a lost game, once the revive offer is over (`fuseResumes`: by timeout).
    virtual void showResult(bool fuseResumes);

    // A vegetable of `kind` with its leap (`span`) and a height of 1 to 3, not yet thrown.
    VegetableSprite* makeVegetable(int kind, float span);
    // Throws it in from the left or right edge, heading for `direction` (1 left, 2 right).
    void launchVegetable(VegetableSprite* v, bool fromLeft, int direction, int offset);
    void addVegetable(VegetableSprite* v);
    ballSprite* throwBall(int kind, bool left, float duration);
    void startFrameHandlers();
    void stopFrameHandlers();
    // The first touch or key: the game runs.
    void startPlay();
    // Moves the board sideways within its range, as a drag does (it also shakes off a pan).
    void moveBoardBy(float dx);
    void setGameState(GameState s) { state = s; }
    void resumePlayObjects(bool includeBottles);

    // The stage's cloud sprites, in field order; `clouds` is rebuilt from them every frame.
    std::vector<eng::Node*> stageClouds;

  private:
    // Timer keys and the trail timer's interval, shared by the sources of the class.
    static constexpr const char* kFrameKey = "frame";
    static constexpr const char* kTrailKey = "trail";
    static constexpr const char* kKeepKey = "keep caught";
    static constexpr float kTrailInterval = 0.03f;
    void spawnBonusVegetable(float span);
    void spawnNormalVegetable(float span, int kind);
    void removeVegetable(VegetableSprite* v);
    void dropVegetable(VegetableSprite* v);
    void landVegetable(VegetableSprite* v);
    void squashAndGrow(VegetableSprite* v);
    void flyCoinFrom(const eng::Vec2& from);
    // A coin or jem was caught: the profile is saved soon (see the source).
    void keepCaught();
    double lastKept_ = -1e9;  // the director's time of the last such save
    void raisePopup(numProcess* popup, int shown);
    void roast(VegetableSprite* v);
    void loseHeart();
    void resetCombo();
    void shrinkBoard();
    void protectBoard();
    void throwCoinBurst();
    void catchBall(ballSprite* ball);
    void explodeBomb(ballSprite* ball);
    void flyHeartTo(const eng::Vec2& from);
    void redrawHearts();
    void pausePlayObjects(bool includeBottles);
    bool bombInPlay() const;
    void countSaved(const VegetableSprite* v);
    void countLost(const VegetableSprite* v);
    WaveTally& tally(int w);
    int spawnWaveOf(const VegetableSprite* v) const;

    GameState state = GameState::Waiting;
    // What the keys and the stick hold down; the board moves by it each frame while running.
    struct KeyDrive {
        bool left = false, right = false;
        int lastPressed = 0;  // -1 or 1: with both held, the one pressed last
        int nudge = 0;        // a press not yet moved on: moves the board one frame if let go
        int heading = 0;      // the direction of the last frame's move
        float heldFor = 0;    // seconds it has been moving that way
        float stick = 0;
    };
    KeyDrive keyDrive_;
    void driveBoard(float dt);
    std::unordered_map<const VegetableSprite*, int> spawnWave_;  // for the per-wave tallies
    // Snapshots of the lists for the catch passes, kept to reuse their memory.
    std::vector<eng::RefPtr<VegetableSprite>> vegetablePass_;
    std::vector<eng::RefPtr<ballSprite>> ballPass_;
    std::vector<ballSprite*> ballsDone_;
    std::vector<eng::RefPtr<magicBottle>> bottlePass_;
    bool clocksScheduled_ = false;

    // The trails of the flying objects, faded by the layer itself: a fade and a call in a
    // sequence of actions cost a dozen allocations a trail, at a hundred trails a second and
    // more. The steps are those of that sequence, so a trail looks the same on every frame.
    struct FadingTrail {
        eng::RefPtr<eng::Sprite> sprite;
        uint8_t from = 0;
        double elapsed = 0.0;      // the whole fade's time
        double handedOn = 0.0;     // of which handed to the opacity ramp
        double rampElapsed = 0.0;  // the ramp's own time
        // One tick; true once faded out.
        bool step(float dt);
    };
    eng::Sprite* takeTrail();
    void leaveTrail(eng::Sprite* trail);
    void fadeTrails(float dt);
    std::vector<FadingTrail> fadingTrails_;
    std::vector<eng::RefPtr<eng::Sprite>> spareTrails_;  // faded, out of the batch, for reuse
};
