// VegetableSprite: one vegetable in flight. It knows its kind (and so its frames and card
// text), loops its eight flying frames on its own 0.08 s timer, tests its feet against the
// board and leaves fading trail sprites behind it.
#pragma once

#include <string>
#include <vector>

#include "BaseSprite.h"
#include "engine/SpriteFrame.h"

class GangPlankSprite;
namespace eng {
class SpriteBatchNode;
}

// The vegetable kinds; the same numbers as the vegetable ids of the item database.
enum vegetableKinds {
    VEGETABLE_1 = 1,
    VEGETABLE_2,
    VEGETABLE_3,
    VEGETABLE_4,
    VEGETABLE_5,
    VEGETABLE_6,
    VEGETABLE_7,
    VEGETABLE_8,
    VEGETABLE_9,
    VEGETABLE_10,
    VEGETABLE_11,
    VEGETABLE_12,
    VEGETABLE_13,
    VEGETABLE_14,
    VEGETABLE_15,
};

using SpriteFrameList = std::vector<eng::RefPtr<eng::SpriteFrame>>;

class VegetableSprite : public BaseSprite {
  public:
    static constexpr int kFirstKind = VEGETABLE_1;
    static constexpr int kLastKind = VEGETABLE_15;
    static constexpr int kFramesPerKind = 8;
    static constexpr float kFrameInterval = 0.08f;
    static constexpr int kTrailTag = 212;

    static VegetableSprite* newModelWithFile(const std::string& file);
    static VegetableSprite* createWithSpriteFrame(eng::SpriteFrame* frame);
    // Reports "Invalid spriteFrameName: %s" and yields none when the frame is not cached.
    static VegetableSprite* createWithSpriteFrameName(const std::string& name);
    // A vegetable of the kind showing its first frame, with its card text; none for a
    // value that is not a kind.
    static VegetableSprite* vegetableFactory(int kind);

    // The kind's frame name for frame number 1..8 ("sc3_5.png"); empty when not a kind.
    static std::string frameNameOf(int kind, int number);
    // Appends the kind's flying frames to `list`; nothing for a value that is not a kind.
    static void framesOf(int kind, SpriteFrameList& list);
    // The kind's card text; empty when not a kind.
    static const char* descriptionOf(int kind);
    static bool isKind(int kind) { return kind >= kFirstKind && kind <= kLastKind; }

    // Builds the flying frames of the kind and starts the 0.08 s frame timer.
    void setArray(int kind);
    // Shows frames[frameIndex] and moves on, wrapping after the last frame.
    void playFrame();
    // The timer's tick: the next flying frame.
    void update(float dt) override;

    // The bottom quarter of the sprite (anchor (0.5, 0)) against the board's rectangle;
    // touching edges count.
    bool OverLap(const GangPlankSprite* board) const;
    eng::Rect footRect() const;

    // Leaves one trail sprite ("shucai_fire.png") centred on the vegetable, as wide as it
    // and half as high, in `batchNode` behind the flying objects; it fades from 180 to 0 in
    // 0.2 s and is then handed to `callback` (which takes it out of the batch).
    void getMotion(eng::Node* target, eng::SpriteBatchNode* batchNode, NodeCallback callback);
    // Gives a trail sprite (new or used before) this vegetable's trail look and place.
    void placeTrail(eng::Sprite* trail) const;
    template <class T>
    void getMotion(T* target, eng::SpriteBatchNode* batchNode, void (T::*callback)(eng::Node*)) {
        getMotion(target, batchNode, [target, callback](eng::Node* n) { (target->*callback)(n); });
    }

    eng::Rect getRect() const { return BaseSprite::getRect(); }
    float radius() const { return getContentSize().width * 0.5f; }

    int frameIndex = 0;
    int kind = 0;
    int direction = 1;  // 1: enters at the left, travels right; 2: enters at the right, mirrored
    SpriteFrameList frames;
    std::string description;
};
