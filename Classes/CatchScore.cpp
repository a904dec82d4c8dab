// CatchScore: the rules of one catch (see the header), in the order the game applies them:
// the kind's row, the roast, the combo points, then the board's bonus.
#include "CatchScore.h"

#include <algorithm>

namespace {

constexpr int kCoinKind = 13, kHeartKind = 14, kSpoiledKind = 15;
constexpr int kHarmonicaBoard = 2;

int stepPoints(int step) {
    return CatchScore::kStepPoints[std::clamp(step, 0, 10)];
}

}  // namespace

double CatchScore::boardBonus(int boardKind) {
    switch (boardKind) {
        case 6:
            return 0.10;
        case 7:
            return 0.15;
        case 8:
            return 0.20;
        default:
            return 0.0;
    }
}

CatchScore::Outcome CatchScore::land(const Catch& c, const Tally& before) {
    Outcome o;
    Tally& t = o.after;
    t = before;
    ++t.combo;
    const int kind = c.kind;
    if (kind == 1) {
        o.popup = 10, t.scoreStep = 0;
    } else if (kind >= 2 && kind <= 10) {
        t.scoreStep = kind - 1, o.popup = kStepPoints[t.scoreStep];
    } else if (kind == 11 || kind == 12) {
        o.popup = kind == 11 ? 5000 : 10000;
        t.scoreStep = 10;
        t.score += o.popup;
    } else if (kind == kCoinKind) {
        o.popup = 10, t.scoreStep = 0;
        o.coin = c.coinsHeld <= kCoinCap;
    } else if (kind == kHeartKind) {
        o.popup = 10, t.scoreStep = 0;
        o.heart = c.heartRoom;
    } else if (kind == kSpoiledKind) {
        o.spoiled = true;
        o.comboReset = true;
        t.combo = 0;
    }
    if (c.onPan && kind != kSpoiledKind) {
        o.roasted = true;
        o.comboReset = true;
        t.combo = 0;
    }
    if (kind != kSpoiledKind) {
        // A roasted vegetable still scores, with its combo already gone.
        const int step = stepPoints(t.scoreStep);
        const int times = t.combo < kComboFrom ? 1 : t.combo / 10 + 1;
        if (c.doubleScore) {
            t.score += step * times * 2;
            o.multiplierSign = true;
            o.multiplierShown = t.combo < kComboFrom ? 2 : t.combo / 5;
        } else {
            t.score += step * times;
            if (times > 1) {
                o.multiplierSign = true;
                o.multiplierShown = times;
            }
        }
        o.comboShown = true;
    }
    // The bonus counts for every kind, a spoiled one with the step of the last saved one.
    if (c.boardKind == kHarmonicaBoard) o.harmonicaSave = true;
    if (const double share = boardBonus(c.boardKind); share > 0.0)
        t.score = static_cast<int>(t.score + stepPoints(t.scoreStep) * share);
    return o;
}
