// MissionTable: the numbers of mission mode in one place. The four worlds differ only in their
// throwing rules and the 24 levels only in their set-up data and their shares (which of a
// frame's random draws throws what), so the world and level classes are thin and read this.
#pragma once

#include <vector>

// What a level's share throws when the frame's draw falls into it.
struct MissionShare {
    enum class Action {
        Vegetable,  // one kind: `a`
        OneOf,      // one of the kinds `a`, `b`, `c`, with equal chance
        Range,      // a kind from `a` to `b`, with equal chance
        Ball,       // a prop ball of kind `a`
        Bottles,    // magic bottles
        Nothing,
    };
    float bound;  // the share is taken when the draw is at most this
    Action action;
    int a = 0, b = 0, c = 0;
};

// The one-time reward of a level's first win.
struct MissionReward {
    int coins;
    int jems;
    const char* text;
};

// How the recommendation before a level offers its rental board.
struct MissionRental {
    int board;   // the board kind offered; 0: the level starts at once with the plain board
    int price;   // coins the rental costs
    bool coupons;  // paid with coupons: free until the level's reward has been collected
    bool guided;   // the offer cannot be declined until the level's reward has been collected
};

struct MissionLevelData {
    int id;               // 100 x world + level
    int row;              // row of the level's target in the database
    int starScore;        // the score that earns a star on the win layer
    float spawnInterval;  // seconds between vegetables (world 1; the others use the world's)
    int leftPercent;      // chance in percent that a vegetable enters from the left
    int opens;            // the level a win opens; 0 for none
    bool opensChallenge;  // a win switches challenge mode on (and the world selection offers it)
    bool colourBalls;     // colour balls fall in this level
    MissionRental rental;
    MissionReward reward;
    // Shown over the level, holding its start back for a few seconds, until its reward has been
    // collected; none: nullptr.
    const char* hint;
    std::vector<MissionShare> shares;  // tested in order; the last one has bound 1
};

struct MissionWorldRules {
    int world;
    float vegetableInterval;  // 0: the level's own spawnInterval
    float ballInterval;
    bool ballsFromBothSides;
};

// The level with this id; none for an id that is not a level.
const MissionLevelData* missionLevel(int id);
// The share of `level` that a frame's draw `a` (0 to 1) falls into: the first whose bound is at
// least `a`; none past the last bound.
const MissionShare* missionShareFor(const MissionLevelData& level, float a);
// The world 1 to 4 (another number gives world 1).
const MissionWorldRules& missionWorld(int world);
// Every level id, in play order.
const std::vector<int>& missionLevelIds();
// The level whose win switches challenge mode on.
int missionChallengeOpener();
// The reward of an id that is not a level.
extern const MissionReward kMissionRewardOfNoLevel;
// The level with this id, to change a number of the table in place (tests and balance tools).
MissionLevelData* tunableMissionLevel(int id);
