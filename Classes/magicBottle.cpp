// magicBottle: makers and the bounding-box test (see header).
#include "magicBottle.h"

#include "GangPlankSprite.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

magicBottle* magicBottle::newModelWithFile(const std::string& file) {
    auto* bottle = new magicBottle();
    if (bottle->initWithFile(file)) {
        bottle->setScale(kScale);
        bottle->autorelease();
        return bottle;
    }
    delete bottle;
    return nullptr;
}

magicBottle* magicBottle::createWithSpriteFrame(eng::SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* bottle = new magicBottle();
    if (bottle->initWithSpriteFrame(frame)) {
        bottle->setScale(kScale);
        bottle->autorelease();
        return bottle;
    }
    delete bottle;
    return nullptr;
}

magicBottle* magicBottle::createWithSpriteFrameName(const std::string& name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return createWithSpriteFrame(frame);
}

bool magicBottle::OverLap(const GangPlankSprite* board) const {
    if (!board) return false;
    return getBoundingBox().intersectsRect(board->getRect());
}
