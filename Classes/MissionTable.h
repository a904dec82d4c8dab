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

struct MissionLevelData {
    int id;               // 100 x world + level
    int row;              // row of the level's target in the database
    int starScore;        // the score that earns a star on the win layer
    float spawnInterval;  // seconds between vegetables (world 1; the others use the world's)
    int leftPercent;      // chance in percent that a vegetable enters from the left
    int opens;            // the level a win opens; 0 for none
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
