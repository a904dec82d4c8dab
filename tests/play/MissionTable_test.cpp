// The level table: which share a frame's draw falls into, at the bounds and where the rows
// were mended (pumpkins in 204, bombs in 302), and the four worlds' pace.
#include "MissionTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {
using A = MissionShare::Action;
}

// The cases sit close to the edges of shares. In level 101 a draw of 0.95 still gives vegetable 1
// while 0.951 gives 14, so that bound lies between them and a draw just past it belongs to the
// next share.
TEST(MissionTable, ADrawTakesTheFirstShareWhoseBoundItReaches) {
    struct Case {
        int level;
        float draw;
        A action;
        // Compared with the share's field a whatever the action is, so the Nothing and Bottles
        // cases expect 0 there.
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
        // An ASSERT leaves the whole test at once, which keeps the dereference below from a null
        // level; the cases after it then do not run.
        ASSERT_NE(level, nullptr) << c.level;
        const MissionShare* share = missionShareFor(*level, c.draw);
        ASSERT_NE(share, nullptr) << c.level << " " << c.draw;
        EXPECT_EQ(share->action, c.action) << c.level << " " << c.draw;
        EXPECT_EQ(share->a, c.kind) << c.level << " " << c.draw;
    }
}

// The lookup relies on bounds that rise strictly and end at 1: a bound equal to the one before it
// would leave its share out of reach, and a last bound below 1 would leave high draws with no
// share.
TEST(MissionTable, EveryRowEndsWithAShareForEveryDrawAndLevelsOpenInOrder) {
    ASSERT_EQ(missionLevelIds().size(), 24u);
    for (int id : missionLevelIds()) {
        const MissionLevelData* level = missionLevel(id);
        ASSERT_NE(level, nullptr);
        // Rows count from 1 across the worlds, six to each: 101 gives 6 * 0 + 1 = 1, 203 gives 6 *
        // 1 + 3 = 9 and 406 gives 24.
        EXPECT_EQ(level->row, 6 * (id / 100 - 1) + id % 100) << id;
        EXPECT_FLOAT_EQ(level->shares.back().bound, 1.f) << id;
        for (size_t i = 1; i < level->shares.size(); ++i)
            EXPECT_LT(level->shares[i - 1].bound, level->shares[i].bound) << id;
        // The last level of a world opens nothing: worlds open by challenge scores.
        EXPECT_EQ(level->opens, id % 100 == 6 ? 0 : id + 1) << id;
    }
    // Ids just outside a world, a seventh level or a level 0, must give null and not a
    // neighbouring row.
    EXPECT_EQ(missionLevel(107), nullptr);
    EXPECT_EQ(missionLevel(200), nullptr);
}

// The numbers the levels are known by, row by row: star score, the board the recommendation
// rents and its price, the first win's reward, and which levels throw colour balls.
TEST(MissionTable, EveryLevelCarriesItsStarScoreRentalRewardAndBalls) {
    struct Row {
        int id, starScore, board, price, coins, jems;
        bool colourBalls;
    };
    const Row rows[] = {
        {101, 300, 0, 0, 10, 0, false},   {102, 850, 0, 0, 0, 1, false},
        {103, 1850, 2, 20, 20, 0, true},  {104, 3280, 6, 20, 0, 2, true},
        {105, 5500, 7, 20, 30, 0, true},  {106, 8600, 8, 20, 50, 0, true},
        {201, 12000, 6, 20, 20, 0, true}, {202, 14500, 7, 20, 0, 2, true},
        {203, 12000, 8, 20, 30, 0, true}, {204, 13000, 4, 20, 40, 0, true},
        {205, 13000, 3, 20, 50, 0, true}, {206, 13000, 5, 20, 0, 3, true},
        {301, 300, 7, 30, 0, 4, true},    {302, 850, 8, 30, 30, 0, true},
        {303, 1850, 3, 30, 50, 0, true},  {304, 3280, 4, 30, 100, 0, true},
        {305, 5500, 3, 30, 0, 5, true},   {306, 8600, 5, 30, 200, 0, true},
        {401, 300, 4, 40, 100, 0, true},  {402, 850, 8, 40, 150, 0, true},
        {403, 1850, 3, 40, 0, 5, true},   {404, 3280, 5, 40, 200, 0, true},
        {405, 5500, 3, 40, 500, 0, true}, {406, 8600, 4, 40, 0, 10, true},
    };
    // Equal sizes make a level added to the table without a row here fail, since the loop walks
    // only these rows.
    ASSERT_EQ(std::size(rows), missionLevelIds().size());
    for (const Row& r : rows) {
        // Adds the level id to every failure message in this round, so the checks below need not
        // print it.
        SCOPED_TRACE(r.id);
        const MissionLevelData* level = missionLevel(r.id);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->starScore, r.starScore);
        EXPECT_EQ(level->rental.board, r.board);
        EXPECT_EQ(level->rental.price, r.price);
        // Integer division gives the world: 106 / 100 is 1 and 201 / 100 is 2, so only world 1
        // rentals take coupons.
        EXPECT_EQ(level->rental.coupons, r.id / 100 == 1);
        EXPECT_EQ(level->rental.guided, r.id == 103);
        EXPECT_EQ(level->reward.coins, r.coins);
        EXPECT_EQ(level->reward.jems, r.jems);
        // Each row has either coins or jems above zero, and the nonzero one picks both the number
        // and the word: 101 expects "You are awarded 10 coins!" and 102 "You are awarded 1 jems!",
        // plural even for one.
        const std::string text = "You are awarded " + std::to_string(r.coins ? r.coins : r.jems) +
                                 (r.coins ? " coins!" : " jems!");
        EXPECT_EQ(level->reward.text, text);
        EXPECT_EQ(level->colourBalls, r.colourBalls);
        EXPECT_EQ(level->opensChallenge, r.id == 106);
    }
}

// The pace of every level and world: world 1's own vegetable intervals, the share of
// vegetables that enter from the left, and each world's throwing rules.
TEST(MissionTable, EveryLevelAndWorldKeepsItsPace) {
    const float interval[6] = {1.5f, 1.2f, 1.2f, 1.0f, 1.0f, 1.0f};
    // Indexed by position in missionLevelIds(), not by id, so the order of that list matters as
    // much as the values.
    const int left[24] = {100, 100, 0,  50, 100, 0,  90, 90, 70, 70, 60, 60,
                          50,  50,  50, 50, 50,  50, 50, 50, 50, 50, 50, 50};
    for (size_t i = 0; i < missionLevelIds().size(); ++i) {
        const int id = missionLevelIds()[i];
        SCOPED_TRACE(id);
        const MissionLevelData* level = missionLevel(id);
        ASSERT_NE(level, nullptr);
        // Only world 1 levels carry an interval of their own, 104 reading interval[3] = 1.0; the
        // others must hold 0.
        EXPECT_FLOAT_EQ(level->spawnInterval, id / 100 == 1 ? interval[id % 100 - 1] : 0.f);
        EXPECT_EQ(level->leftPercent, left[i]);
    }
    struct World {
        float vegetables, balls;
        bool bothSides;
    };
    // World 1 has 0 for vegetables because its levels set that pace themselves, the reverse of
    // worlds 2 to 4.
    const World worlds[4] = {
        {0.f, 0.8f, false}, {1.0f, 0.8f, false}, {0.8f, 0.8f, true}, {0.7f, 0.5f, true}};
    for (int w = 1; w <= 4; ++w) {
        SCOPED_TRACE(w);
        EXPECT_FLOAT_EQ(missionWorld(w).vegetableInterval, worlds[w - 1].vegetables);
        EXPECT_FLOAT_EQ(missionWorld(w).ballInterval, worlds[w - 1].balls);
        EXPECT_EQ(missionWorld(w).ballsFromBothSides, worlds[w - 1].bothSides);
    }
}
