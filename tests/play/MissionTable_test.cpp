// The level table: which share a frame's draw falls into, at the bounds and where the rows
// were mended (pumpkins in 204, bombs in 302), and the four worlds' pace.
#include "MissionTable.h"

#include <gtest/gtest.h>

namespace {
using A = MissionShare::Action;
}

TEST(MissionTable, ADrawTakesTheFirstShareWhoseBoundItReaches) {
    struct Case {
        int level;
        float draw;
        A action;
        int kind;
    };
    const Case cases[] = {
        {101, 0.f, A::Vegetable, 1},     {101, 0.95f, A::Vegetable, 1},
        {101, 0.951f, A::Vegetable, 14}, {101, 0.999f, A::Vegetable, 13},
        {203, 0.97f, A::Nothing, 0},     {204, 0.895f, A::Vegetable, 11},
        {204, 0.97f, A::Nothing, 0},     {302, 0.985f, A::Ball, 5},
        {302, 0.995f, A::Ball, 3},       {304, 0.70f, A::Range, 4},
        {304, 0.875f, A::Ball, 7},       {402, 0.95f, A::Bottles, 0},
        {202, 0.5f, A::OneOf, 5},        {406, 0.82f, A::Ball, 6},
    };
    for (const Case& c : cases) {
        const MissionLevelData* level = missionLevel(c.level);
        ASSERT_NE(level, nullptr) << c.level;
        const MissionShare* share = missionShareFor(*level, c.draw);
        ASSERT_NE(share, nullptr) << c.level << " " << c.draw;
        EXPECT_EQ(share->action, c.action) << c.level << " " << c.draw;
        EXPECT_EQ(share->a, c.kind) << c.level << " " << c.draw;
    }
}

TEST(MissionTable, EveryRowEndsWithAShareForEveryDrawAndLevelsOpenInOrder) {
    ASSERT_EQ(missionLevelIds().size(), 24u);
    for (int id : missionLevelIds()) {
        const MissionLevelData* level = missionLevel(id);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->row, 6 * (id / 100 - 1) + id % 100) << id;
        EXPECT_FLOAT_EQ(level->shares.back().bound, 1.f) << id;
        for (size_t i = 1; i < level->shares.size(); ++i)
            EXPECT_LT(level->shares[i - 1].bound, level->shares[i].bound) << id;
        // The last level of a world opens nothing: worlds open by challenge scores.
        EXPECT_EQ(level->opens, id % 100 == 6 ? 0 : id + 1) << id;
    }
    EXPECT_EQ(missionLevel(107), nullptr);
    EXPECT_EQ(missionLevel(200), nullptr);
}
