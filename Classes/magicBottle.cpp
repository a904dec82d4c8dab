// magicBottle: makers and the bounding-box test (see header).
#include "magicBottle.h"

#include "GangPlankSprite.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

magicBottle* magicBottle::newModelWithFile(const std::string& file) {
    magicBottle* bottle = makeFromFile<magicBottle>(file);
    // A null from makeFromFile is passed on unscaled, so callers must test the result.
    if (bottle) bottle->setScale(kScale);
    return bottle;
}

magicBottle* magicBottle::createWithSpriteFrame(eng::SpriteFrame* frame) {
    magicBottle* bottle = makeFromFrame<magicBottle>(frame);
    if (bottle) bottle->setScale(kScale);
    return bottle;
}

magicBottle* magicBottle::createWithSpriteFrameName(const std::string& name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // Handing over to the frame maker gives a bottle made by name the same kScale.
    return createWithSpriteFrame(frame);
}

bool magicBottle::OverLap(const GangPlankSprite* board) const {
    if (!board) return false;
    // kScale is part of this box, so changing it changes the catching area as well as the picture.
    return getBoundingBox().intersectsRect(board->getRect());
}
