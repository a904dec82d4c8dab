// BaseSprite: common base of the play objects (see the header).
#include "BaseSprite.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/SpriteBatchNode.h"

BaseSprite* BaseSprite::newSpriteWithFile(const std::string& file) {
    return makeFromFile<BaseSprite>(file);
}

// A 40 by 20 sprite at (100, 50) gives the rectangle (80, 40, 40, 20). A scale set on the sprite
// does not change the result.
eng::Rect BaseSprite::getRect() const {
    const eng::Size& s = getContentSize();
    const eng::Vec2& p = getPosition();
    return eng::Rect(p.x - s.width * 0.5f, p.y - s.height * 0.5f, s.width, s.height);
}

eng::Sprite* BaseSprite::newTrail() {
    return eng::Sprite::createWithSpriteFrameName(kTrailFrame);
}

void BaseSprite::leaveTrail(eng::SpriteBatchNode* batchNode, eng::Node* target,
                            NodeCallback callback, const std::function<void(eng::Sprite*)>& place) {
    if (!batchNode) return;
    eng::Sprite* trail = newTrail();
    if (!trail) return;
    place(trail);
    // The closure below captures this reference, so the target stays alive until the fade has
    // finished and the callback has run, even if its owner drops it meanwhile.
    eng::RefPtr<eng::Node> keepTarget(target);
    trail->runAction(eng::Sequence::createWithTwoActions(
        eng::FadeTo::create(kTrailFade, 0),
        eng::CallFuncN::create([keepTarget, callback](eng::Node* n) {
            if (callback) callback(n);
        })));
    // The trail joins the batch only after `place` has positioned it.
    batchNode->addChild(trail, kTrailZ);
}
