// ballSprite: a falling prop ball. It knows its kind (frame, card text, trail colour),
// spins for as long as it lives, tests its circle against the board and leaves tinted
// trail sprites behind it.
#pragma once

#include <string>

#include "BaseSprite.h"

class GangPlankSprite;
namespace eng {
class SpriteBatchNode;
class SpriteFrame;
}  // namespace eng

// The prop-ball kinds; the same numbers as the prop ids of the item database.
enum ballkinds {
    BALL_1 = 1,
    BALL_2,
    BALL_3,
    BALL_4,
    BALL_5,
    BALL_6,
    BALL_7,
    BALL_8,
};

class ballSprite : public BaseSprite {
  public:
    static constexpr int kFirstKind = BALL_1;
    static constexpr int kLastKind = BALL_8;
    static constexpr int kTrailTag = 212;
    static bool isKind(int k) { return k >= kFirstKind && k <= kLastKind; }

    static ballSprite* newModelWithFile(const std::string& file);
    static ballSprite* createWithSpriteFrame(eng::SpriteFrame* frame);
    // Reports "Invalid spriteFrameName: %s" and yields none when the frame is not cached.
    static ballSprite* createWithSpriteFrameName(const std::string& name);
    // A spinning ball of the kind with its card text; none for a value that is not a kind.
    static ballSprite* ballFactory(int kind);

    static const char* frameNameOf(int kind);    // empty when not a kind
    static const char* descriptionOf(int kind);  // empty when not a kind
    // The trail colour of the kind; false when the trail keeps the frame's own colours.
    static bool trailTintOf(int kind, eng::Color3B& tint);

    float radius() const { return getContentSize().width * 0.5f; }
    eng::Rect getRect() const { return BaseSprite::getRect(); }
    // The ball's circle (radius cut to whole points) against the board's rectangle.
    bool OverLap(const GangPlankSprite* board) const;

    // Leaves one trail sprite over the whole ball, tinted by kind, fading from 150 to 0 in
    // 0.2 s, then handed to `callback`.
    void getMotion(eng::Node* target, eng::SpriteBatchNode* batchNode, NodeCallback callback);
    // Gives a trail sprite (new or used before) this ball's trail look and place.
    void placeTrail(eng::Sprite* trail) const;
    template <class T>
    void getMotion(T* target, eng::SpriteBatchNode* batchNode, void (T::*callback)(eng::Node*)) {
        getMotion(target, batchNode, [target, callback](eng::Node* n) { (target->*callback)(n); });
    }

    int kind = 0;
    bool isCaught = false;
    std::string description;
};
