// BaseSprite: common base of the play objects (see the header).
#include "BaseSprite.h"

BaseSprite* BaseSprite::newSpriteWithFile(const std::string& file) {
    return makeFromFile<BaseSprite>(file);
}

eng::Rect BaseSprite::getRect() const {
    const eng::Size& s = getContentSize();
    const eng::Vec2& p = getPosition();
    return eng::Rect(p.x - s.width * 0.5f, p.y - s.height * 0.5f, s.width, s.height);
}
