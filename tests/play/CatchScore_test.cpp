// The rules of a catch on their own: every kind's row, the combo thresholds with and without
// double score, the roast on a pan, the coin cap, the heart room and every board's bonus.
#include "CatchScore.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a catch, the tally it lands on and what must come out. The rows are filled
// by position, so a new or moved member means editing each row; two neighbours of the same type
// swapped would still compile and merely check the wrong thing.
struct Case {
    const char* what;
    CatchScore::Catch c;
    // Given as {score, scoreStep, combo}. The pumpkin row starts from {7, 3, 2}: 7 + 5000 makes
    // 5007, the step is replaced by 10 and the combo goes to 3.
    CatchScore::Tally before;
    // Expected.
    int score, step, combo, popup, multiplier;
    // The combo reset, the combo display and the hearts lost have no column here; the loop derives
    // them from `spoiled` and `roasted`.
    bool sign, coin, heart, spoiled, roasted;
};

// The defaults describe a catch with nothing special about it: a board without a bonus, single
// score, no pan, coins well below the cap and room for a heart. A row therefore spells out just
// what it departs from, plus the arguments in front of it.
CatchScore::Catch veg(int kind, int board = 1, bool twice = false, bool pan = false,
                      int coinsHeld = 100, bool heartRoom = true) {
    return {kind, board, twice, pan, coinsHeld, heartRoom};
}

}  // namespace

// The points of a row are the kind's own points times the combo factor, times 2 with double score.
// The combo counts this catch before it multiplies: 10 before becomes 11, so kind 3 gives 20 x 2 =
// 40. With double score and combo 25 it is 20 x 3 x 2 = 120.
TEST(CatchScore, EachCatchMovesScoreComboAndDisplaysByTheRules) {
    const Case cases[] = {
        // what                   catch                 before {score,step,combo}
        {"kind 1", veg(1), {0, 5, 0}, 10, 0, 1, 10, 0, false, false, false, false, false},
        {"kind 2", veg(2), {0, 0, 0}, 15, 1, 1, 15, 0, false, false, false, false, false},
        {"kind 4", veg(4), {0, 0, 0}, 25, 3, 1, 25, 0, false, false, false, false, false},
        {"kind 5", veg(5), {0, 0, 0}, 30, 4, 1, 30, 0, false, false, false, false, false},
        {"kind 6", veg(6), {0, 0, 0}, 35, 5, 1, 35, 0, false, false, false, false, false},
        {"kind 7", veg(7), {0, 0, 0}, 40, 6, 1, 40, 0, false, false, false, false, false},
        {"kind 8", veg(8), {0, 0, 0}, 45, 7, 1, 45, 0, false, false, false, false, false},
        {"kind 9", veg(9), {0, 0, 0}, 50, 8, 1, 50, 0, false, false, false, false, false},
        {"kind 10", veg(10), {0, 0, 0}, 60, 9, 1, 60, 0, false, false, false, false, false},
        {"pumpkin", veg(11), {7, 3, 2}, 5007, 10, 3, 5000, 0, false, false, false, false, false},
        {"cabbage", veg(12), {0, 3, 0}, 10000, 10, 1, 10000, 0, false, false, false, false, false},
        {"coin",
         veg(13, 1, false, false, 99998),
         {0, 4, 0},
         10,
         0,
         1,
         10,
         0,
         false,
         true,
         false,
         false,
         false},
        {"coin at the cap",
         veg(13, 1, false, false, 99999),
         {0, 4, 0},
         10,
         0,
         1,
         10,
         0,
         false,
         false,
         false,
         false,
         false},
        {"heart", veg(14), {0, 4, 0}, 10, 0, 1, 10, 0, false, false, true, false, false},
        {"heart, no room",
         veg(14, 1, false, false, 100, false),
         {0, 4, 0},
         10,
         0,
         1,
         10,
         0,
         false,
         false,
         false,
         false,
         false},
        {"spoiled", veg(15), {100, 9, 7}, 100, 9, 0, 0, 0, false, false, false, true, false},
        // The combo multiplies from 11 on: by combo / 10 + 1, shown with the sign.
        {"combo 10", veg(3), {0, 0, 9}, 20, 2, 10, 20, 0, false, false, false, false, false},
        {"combo 11", veg(3), {0, 0, 10}, 40, 2, 11, 20, 2, true, false, false, false, false},
        {"combo 19", veg(3), {0, 0, 18}, 40, 2, 19, 20, 2, true, false, false, false, false},
        {"combo 20", veg(3), {0, 0, 19}, 60, 2, 20, 20, 3, true, false, false, false, false},
        {"combo 25", veg(3), {0, 0, 24}, 60, 2, 25, 20, 3, true, false, false, false, false},
        // Double score: twice the points, the sign always, the display 2 or combo / 5.
        {"double, combo 1",
         veg(3, 1, true),
         {0, 0, 0},
         40,
         2,
         1,
         20,
         2,
         true,
         false,
         false,
         false,
         false},
        {"double, combo 10",
         veg(3, 1, true),
         {0, 0, 9},
         40,
         2,
         10,
         20,
         2,
         true,
         false,
         false,
         false,
         false},
        {"double, combo 11",
         veg(3, 1, true),
         {0, 0, 10},
         80,
         2,
         11,
         20,
         2,
         true,
         false,
         false,
         false,
         false},
        {"double, combo 25",
         veg(3, 1, true),
         {0, 0, 24},
         120,
         2,
         25,
         20,
         5,
         true,
         false,
         false,
         false,
         false},
        {"double, combo 30",
         veg(3, 1, true),
         {0, 0, 29},
         160,
         2,
         30,
         20,
         6,
         true,
         false,
         false,
         false,
         false},
        // A pan roasts: the combo is gone before the points, which still count.
        {"roasted",
         veg(3, 9, false, true),
         {0, 0, 24},
         20,
         2,
         0,
         20,
         0,
         false,
         false,
         false,
         false,
         true},
        {"roasted, double",
         veg(3, 9, true, true),
         {0, 0, 24},
         40,
         2,
         0,
         20,
         2,
         true,
         false,
         false,
         false,
         true},
        {"spoiled on a pan",
         veg(15, 9, false, true),
         {0, 2, 3},
         0,
         2,
         0,
         0,
         0,
         false,
         false,
         false,
         true,
         false},
    };
    for (const Case& k : cases) {
        // Names the row in a failure; EXPECT rather than ASSERT lets the remaining rows run after
        // one fails.
        SCOPED_TRACE(k.what);
        const CatchScore::Outcome o = CatchScore::land(k.c, k.before);
        EXPECT_EQ(o.after.score, k.score);
        // A spoiled catch leaves the step as it was, since a board's bonus is still worked from
        // it: the next test goes from 100 to 112 with step 9 on board 8, 60 x 0.20 being 12.
        EXPECT_EQ(o.after.scoreStep, k.step);
        EXPECT_EQ(o.after.combo, k.combo);
        // The popup carries the kind's points before combo and double score: at combo 25 the score
        // gains 60 while the popup says 20.
        EXPECT_EQ(o.popup, k.popup);
        // This is a display value, not the factor applied: double score at combo 25 multiplies by
        // 6 but shows 25 / 5 = 5. It is 0 in the rows without a sign.
        EXPECT_EQ(o.multiplierShown, k.multiplier);
        EXPECT_EQ(o.multiplierSign, k.sign);
        // True just when a coin is really gained: holding 99998 it is, holding 99999 it is not,
        // and the 10 points count either way. The heart follows the same pattern with its room.
        EXPECT_EQ(o.coin, k.coin);
        EXPECT_EQ(o.heart, k.heart);
        EXPECT_EQ(o.spoiled, k.spoiled);
        EXPECT_EQ(o.roasted, k.roasted);
        EXPECT_EQ(o.comboReset, k.spoiled || k.roasted);
        // A roast also sets the combo to 0 but keeps it on display; a spoiled catch does not show
        // it.
        EXPECT_EQ(o.comboShown, !k.spoiled);
        // Spoiled wins over the pan, so a spoiled vegetable on a pan costs one heart, not two.
        EXPECT_EQ(o.heartsLost(), (k.spoiled ? 1 : 0) + (k.roasted ? 1 : 0));
    }
}

// Starting at combo 0 keeps the factor at 1, so whatever exceeds the step points is the board's
// bonus. Board 7 fits a share of 0.15: 25 + 3.75 is cut to 28.
TEST(CatchScore, EveryBoardAddsItsShareOfTheStepPoints) {
    // Score after one catch from 0 with combo 0, for steps of 15 (kind 2), 25 (kind 4) and
    // 60 (kind 10): the share is truncated with the score, so 15 x 0.10 adds 1.
    struct Row {
        int board;
        int kind2, kind4, kind10;
        // Expected for board 2 alone, whichever kind is caught; it adds nothing to the score.
        bool harmonica;
    };
    const Row rows[] = {
        {1, 15, 25, 60, false},  {2, 15, 25, 60, true},  {3, 15, 25, 60, false},
        {4, 15, 25, 60, false},  {5, 15, 25, 60, false}, {6, 16, 27, 66, false},
        {7, 17, 28, 69, false},  {8, 18, 30, 72, false}, {9, 15, 25, 60, false},
        {10, 15, 25, 60, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.board);
        const int kinds[3] = {2, 4, 10}, expect[3] = {r.kind2, r.kind4, r.kind10};
        for (int i = 0; i < 3; ++i) {
            const auto o = CatchScore::land(veg(kinds[i], r.board), {0, 0, 0});
            EXPECT_EQ(o.after.score, expect[i]) << "kind " << kinds[i];
            EXPECT_EQ(o.harmonicaSave, r.harmonica);
        }
    }
    // A spoiled vegetable takes the bonus with the step of the last saved one (60 here).
    EXPECT_EQ(CatchScore::land(veg(15, 8), {100, 9, 4}).after.score, 112);
    // The bonus comes on top of the combo, not multiplied by it: 20 x 3 + 20 x 0.20.
    EXPECT_EQ(CatchScore::land(veg(3, 8), {0, 0, 24}).after.score, 64);
}
