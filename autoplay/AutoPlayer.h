// AutoPlayer: the built-in player. Once a frame it reads the challenge layer's objects, predicts
// where each falling one meets the board's height, and drags the board there through the real
// touch path (the director's touch entry points, in window pixels), exactly as a finger would.
// It catches vegetables and helpful balls, keeps away from bombs (unless the board is safe),
// magic bottles and spoiled vegetables, shakes off the frying pan, and takes or declines a revive.
#pragma once

#include <map>
#include <vector>

#include "engine/Backend.h"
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
        Strong,    // reads every object at once
        Careless,  // reacts late and slowly: the board follows, at a hand's pace, where things
                   // were heading a while ago
        Still,     // puts the board down and never moves it (only shakes off a pan): what a
                   // level gives a player who does nothing
    };
    struct Options {
        bool takeRevive = true;  // revive when the jems allow it; otherwise skip the offer
        // On a world map: rent the recommended board, or start with the plain one (the first
        // recommendation ever is always taken: it lets nothing else be pressed).
        bool takeRecommendation = false;
        Skill skill = Skill::Strong;
        // A mission game decided (won or lost): end the run once its result has been shown
        // for a while, so a headless run of one level stops by itself.
        bool endAfterMission = false;
    };
    static constexpr int kResultFrames = 240;
    // Frames by which a careless player's board lags behind its aim.
    static constexpr int kCarelessLag = 20;
    // and moves it at most this share of the screen width a frame.
    static constexpr float kCarelessReach = 0.012f;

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
    // Where and when a tracked object's box (from `low` to `high` about its position) crosses
    // the board's height band; false when it will not (or has already passed it).
    bool predict(const eng::Node* node, float low, float high, float bandLow, float bandHigh,
                 Target& out);
    float chooseBoardX(BaseScene* game);
    void track(const eng::Node* node);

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
    std::vector<float> aims_;  // the last aims, oldest first (careless play)
    // chooseBoardX's lists, kept from frame to frame for their memory.
    std::vector<Target> wanted_, hazards_;
    std::vector<float> candidates_;
};
