// CatchScore: the rules of one vegetable landing on the board, apart from any sprite or
// sound: what the pop-up shows, how the score, the score step and the combo move, what the
// multiplier display shows, whether a coin or a heart is earned or a heart is lost, and the
// board's bonus. The play layer asks it and keeps the pictures and the cues.
#pragma once

class CatchScore {
  public:
    // Points by score step (the step of the last saved vegetable's kind).
    static constexpr int kStepPoints[11] = {10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 0};
    // From this combo on the step points are multiplied by combo / 10 + 1.
    static constexpr int kComboFrom = 11;
    // A coin vegetable pays a coin while the profile holds at most this many.
    static constexpr int kCoinCap = 99998;

    // What the layer knows at the moment of the landing.
    struct Catch {
        int kind = 1;              // vegetable kind, 1 to 15
        int boardKind = 1;         // board kind, 1 to 10
        bool doubleScore = false;  // the double-score prop is active
        bool onPan = false;        // the board is a frying pan: the vegetable is roasted
        int coinsHeld = 0;         // the profile's coins
        bool heartRoom = false;    // the game may hold one more heart
    };
    // The numbers of the game that a catch changes.
    struct Tally {
        int score = 0;
        int scoreStep = 0;
        int combo = 0;
    };
    struct Outcome {
        Tally after;
        int popup = 0;                // the pop-up's number; 0 with a spoiled vegetable (hidden)
        bool spoiled = false;         // kind 15: a heart lost, the red frame, no points
        bool roasted = false;         // on a pan: a heart lost and the vegetable gone
        bool comboReset = false;      // the combo fell back to 0 (spoiled or roasted)
        bool coin = false;            // one coin earned
        bool heart = false;           // one heart earned
        bool harmonicaSave = false;   // a save counted for the harmonica board
        bool comboShown = false;      // the combo display shows the new combo
        int multiplierShown = 0;      // the multiplier display's number; 0 leaves it as it was
        bool multiplierSign = false;  // the multiplier sign is shown
        int heartsLost() const { return (spoiled ? 1 : 0) + (roasted ? 1 : 0); }
    };

    static Outcome land(const Catch& c, const Tally& before);
    // The board's share of the step points: 0.10, 0.15 or 0.20 for boards 6, 7 and 8.
    static double boardBonus(int boardKind);
};
