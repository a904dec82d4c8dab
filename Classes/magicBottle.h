// magicBottle: the falling bottle that turns the board into a frying pan. It is drawn at
// scale 0.85 and meets the board by its drawn bounding box, so its spin changes when it
// is caught.
#pragma once

#include <string>

#include "BaseSprite.h"

class GangPlankSprite;
namespace eng {
class SpriteFrame;
}

class magicBottle : public BaseSprite {
  public:
    static constexpr float kScale = 0.85f;

    static magicBottle* newModelWithFile(const std::string& file);
    static magicBottle* createWithSpriteFrame(eng::SpriteFrame* frame);
    // Reports "Invalid spriteFrameName: %s" and yields none when the frame is not cached.
    static magicBottle* createWithSpriteFrameName(const std::string& name);

    // The bounding box as drawn (scale and rotation included) against the board's rectangle;
    // touching edges count.
    bool OverLap(const GangPlankSprite* board) const;

    bool isCaught = false;
};
