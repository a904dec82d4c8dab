// GangPlankSprite: the board the player drags along the bottom of the screen. A board is a
// croppable middle piece (the sprite itself, which alone counts for collisions) with two end
// pieces as children. It carries the state flags the play scenes keep on it (pan,
// protection, stretch) and plays a one-tick dip when a vegetable lands on it.
#pragma once

#include <string>

#include "BaseSprite.h"

namespace eng {
class SpriteFrame;
}

// The board kinds; the same numbers as the board ids of the item database.
enum gangplankKinds {
    GANGPLANK_1 = 1,
    GANGPLANK_2,
    GANGPLANK_3,
    GANGPLANK_4,
    GANGPLANK_5,
    GANGPLANK_6,
    GANGPLANK_7,
    GANGPLANK_8,
    GANGPLANK_9,
    GANGPLANK_10,
};

class GangPlankSprite : public BaseSprite {
  public:
    static constexpr int kFirstKind = GANGPLANK_1;
    static constexpr int kLastKind = GANGPLANK_10;
    static bool isKind(int k) { return k >= kFirstKind && k <= kLastKind; }

    static GangPlankSprite* newModelWithFile(const std::string& file);
    static GangPlankSprite* createWithSpriteFrame(eng::SpriteFrame* frame);
    // Reports "Invalid spriteFrameName: %s" and yields none when the frame is not cached.
    static GangPlankSprite* createWithSpriteFrameName(const std::string& name);
    // A finished board of the kind, at rest at (0.5 W, 0.25 H); none for a value that is not
    // a kind or when one of its frames is missing.
    static GangPlankSprite* gangPlankFactory(int kind);

    // Per-kind data of the factory.
    static const char* descriptionOf(int kind);
    static float visibleFractionOf(int kind);  // of fullWidth; 1 for the frying pan (kind 9)

    // (x - w/2, y - h/2, w, h): the visible middle piece only, end pieces excluded.
    eng::Rect getRect() const { return BaseSprite::getRect(); }

    // The dip of a landing: down by 5/320 of the screen height, end pieces 5 points outward.
    // The scene's next tick puts it back (restAtBase).
    void PlayAnimateOfOverLap();

    // Shows the middle of the current display frame at `width` (at most fullWidth), and moves
    // the right end piece to the new end; the left one stays at the start.
    void setMiddleWidth(float width);
    float middleWidth() const { return getContentSize().width; }
    // End pieces back at the two ends of the middle: (0, h/2) and (w, h/2).
    void placeEndPieces();
    // Undoes a dip: back to baseY with the end pieces at the ends.
    void restAtBase();
    // Takes the look of `model` (display frames of the middle and of both end pieces, and the
    // mirroring of the end pieces). The middle then shows the model's width: crop it after.
    void takeLookOf(const GangPlankSprite* model);

    int kind = 0;  // the effect kind the scenes test (kind 10 boards say 8)
    float baseY = 0.f;
    bool isPan = false;
    bool isProtected = false;
    bool isStretched = false;
    float fullWidth = 0.f;  // width of the whole middle frame, before cropping
    int shakeCount = 0;
    std::string description;
    eng::Sprite* leftCap = nullptr;   // child of the board (the board owns it); none for kind 9
    eng::Sprite* rightCap = nullptr;  // child of the board (the board owns it); none for kind 9
};
