// AutoPlayer: the built-in player. Once a frame it reads the challenge layer's objects, predicts
// where each falling one meets the board's height, and moves the board there through the real
// input path: dragging it (the director's touch entry points, in window pixels) as a finger
// would, or holding the arrow keys down and letting them go as a keyboard player would.
// It catches vegetables and helpful balls, keeps away from bombs (unless the board is safe),
// magic bottles and spoiled vegetables, shakes off the frying pan, and takes or declines a revive.
// Its skills differ only in human limits (see Limits): every skill looks as far ahead.
#pragma once

#include <map>
#include <vector>

#include "engine/Backend.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Random.h"
#include "engine/Types.h"

namespace eng {
class MenuItem;
class Node;
}  // namespace eng
class BaseScene;
class MissionWorld;

class AutoPlayer {
  public:
    enum class Skill {
        Strong,    // a practised player: quick, fast-handed, precise, attentive
        Medium,    // an ordinary adult player
        Careless,  // a casual, distracted player: late, slow hand, rough aim, misses things
        Still,     // puts the board down and never moves it (only shakes off a pan): what a
                   // level gives a player who does nothing
    };
    // The human limits of a skill (the numbers and their sources are in docs/levels.md).
    struct Limits {
        int reactionFrames;  // what is seen moves the hand this many frames (1/60 s) later
        float topSpeed;      // the hand's top speed, window widths a second
        float aimSpread;     // standard deviation of where it aims, in board widths
        float ignoreChance;  // chance that an object goes unnoticed (neither caught nor dodged)
    };
    static const Limits& limitsOf(Skill skill);
    // Hazards are seen this many frames ahead by every skill (half a second).
    static constexpr int kLookAheadFrames = 30;
    // How the board is moved: dragged with a finger, or by the arrow keys.
    enum class Input { Touch, Keys };
    struct Options {
        bool takeRevive = true;  // revive when the jems allow it; otherwise skip the offer
        // On a world map: rent the recommended board, or start with the plain one (the first
        // recommendation ever is always taken: it lets nothing else be pressed).
        bool takeRecommendation = false;
        Skill skill = Skill::Strong;
        Input input = Input::Touch;
        // A mission game decided (won or lost): end the run once its result has been shown
        // for a while, so a headless run of one level stops by itself.
        bool endAfterMission = false;
    };
    static constexpr int kResultFrames = 240;

    explicit AutoPlayer(Options options);
    void setSkill(Skill skill) { options_.skill = skill; }

    // Looks at the running scene and appends this frame's touches (window pixels) to `out`;
    // the caller feeds them to the frame loop before the frame runs.
    void step(std::vector<eng::InputEvent>& out);

    // The play layer (challenge or mission) of the running scene, if a game is running.
    static BaseScene* findGame();
    // The world map of the running scene, if one is shown.
    static MissionWorld* findMissionMap();

  private:
    struct Track {
        eng::Vec2 p0, p1, p2;  // newest first
        int samples = 0;
        int lastFrame = -1;
        float aimOffset = 0.f;  // this object's aim error, board widths
        bool ignored = false;   // this object goes unnoticed
    };
    struct Target {
        float x = 0;      // its centre when it first meets the board's height
        float vx = 0;     // its sideways speed, points a frame
        float enter = 0;  // first and last frames (1 = the next) it can touch the board
        float exit = 0;
        bool wanted = false;
        bool vegetable = false;  // a lost vegetable costs a heart
        bool bottle = false;     // a caught bottle makes the board a pan
        bool bomb = false;       // a bomb that meets the board ends the game
        float halfWidth = 0;
    };

    void touchDown(const eng::Vec2& design);
    void touchMove(const eng::Vec2& design);
    void touchUp();
    void tap(const eng::Vec2& design);
    // Keys: holds `dir` (-1 left, 1 right, 0 none) down, letting go of the other.
    void holdKey(int dir);
    void pressKey(eng::KeyCode key);
    // Moves the board by about `delta` points this frame with the arrow keys.
    void steerByKeys(float delta, float width);
    // Where and when a tracked object's box (from `low` to `high` about its position) crosses
    // the board's height band; false when it will not (or has already passed it).
    bool predict(const eng::Node* node, float low, float high, float bandLow, float bandHigh,
                 Target& out);
    float chooseBoardX(BaseScene* game);
    // False for an object the player does not notice.
    bool track(const eng::Node* node);
    // How far the hand can move the board in a frame (points): its own top speed, and by keys
    // no more than the keys move it.
    float handSpeed(float width) const;
    float gaussian();
    float unit();

    void emit(eng::InputEvent::Type type, const eng::Vec2& design);
    // Taps a shown, enabled item and waits a little; false when it cannot be tapped.
    bool tapItem(eng::MenuItem* item);
    // A world map: the recommendation (taken or declined), the purchase, the coins alert.
    void answerMap(MissionWorld* map);
    // A decided mission game: the win layer's chest and next, or the lose layer's restart.
    void answerResult(BaseScene* game);

    Options options_;
    std::vector<eng::InputEvent>* out_ = nullptr;
    int frame_ = 0;
    bool down_ = false;
    int touchId_ = 1;
    eng::Vec2 finger_;
    int shakeStep_ = 0;
    int cooldown_ = 0;
    int resultFrames_ = 0;
    bool forcedOffer_ = false;  // the offer on the map wants its board bought
    std::map<const eng::Node*, Track> tracks_;
    std::vector<float> aims_;  // the last aims, oldest first (the reaction delay)
    // Its aim and attention, a stream of its own split from the game's seed: the player never
    // takes one of the game's draws, so a recorded run replays without it.
    eng::Random::Stream draws_;
    int heldKey_ = 0;     // -1 left, 1 right, 0 none
    int heldFrames_ = 0;  // frames the board has moved with it
    // chooseBoardX's lists, kept from frame to frame for their memory.
    std::vector<Target> wanted_, hazards_;
    std::vector<float> candidates_;
};
