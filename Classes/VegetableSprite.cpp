// VegetableSprite: kinds, frames, the frame loop, the foot test and the trail (see header).
#include "VegetableSprite.h"

#include <array>
#include <cstdio>

#include "GangPlankSprite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Card texts by kind (index 0 is kind 1).
constexpr std::array<const char*, 15> kDescriptions = {
    "I will not rest until I lead my veggies to victory! Score+10",
    "I am the most healthy veggie in the world!Score+15",
    "I am hard on the outside, soft within!\n\nScore+20",
    "Potatoes are known of their braveries!\n\nScore+25",
    "I am an union, Chinese style.\n\n\nScore+30",
    "I am the shinning knight from out of sea!\nScore+35",
    "Ladies love me, come and find out why.\n\n\nScore+40",
    "Purple is my color and eggplant is my name.\nScore+45",
    "Hot Hot Hot!~(≧▽≦)/~\n\n\n\nScore+50",
    "I am hot and healthy, don't mind the smell\n\n\nScore+60",
    "They have a holiday just dedicated to me!\n\nScore+5000",
    "You can see me everywhere, cabbage power!\n\nScore+10000",
    "Call me front line warrior cucumber!\n\ncoin+1",
    "I am red hot tomato\n\n\nlive+1",
    "I don't taste too good but I am super healthy...\n\nlive-1",
};

// Out of 255, so about 71 percent. placeTrail casts it to uint8_t, so it has to stay within 0 to
// 255.
constexpr float kTrailOpacity = 180.f;
const char* const kFrameTimerKey = "VegetableSprite::playFrame";

}  // namespace

VegetableSprite* VegetableSprite::newModelWithFile(const std::string& file) {
    return makeFromFile<VegetableSprite>(file);
}

VegetableSprite* VegetableSprite::createWithSpriteFrame(eng::SpriteFrame* frame) {
    return makeFromFrame<VegetableSprite>(frame);
}

VegetableSprite* VegetableSprite::createWithSpriteFrameName(const std::string& name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return createWithSpriteFrame(frame);
}

// Kind 3 with number 2 gives "sc3_2.png"; an unknown kind gives an empty name. The number is not
// checked, but the buffer holds even two ints of full length.
std::string VegetableSprite::frameNameOf(int kind, int number) {
    if (!isKind(kind)) return {};
    char name[32];
    std::snprintf(name, sizeof name, "sc%d_%d.png", kind, number);
    return name;
}

// Kinds count from 1 and the array from 0, so kind 15 reads index 14. Each kind that isKind
// accepts needs an entry in kDescriptions.
const char* VegetableSprite::descriptionOf(int kind) {
    return isKind(kind) ? kDescriptions[kind - 1] : "";
}

// The new sprite shows frame 1 and stands still: its frame list is filled and its timer started
// only by setArray, which the caller runs afterwards.
VegetableSprite* VegetableSprite::vegetableFactory(int kind) {
    if (!isKind(kind)) {
        ENG_LOG("VegetableSprite::vegetableFactory: %d is not a vegetable kind", kind);
        return nullptr;
    }
    VegetableSprite* veg = createWithSpriteFrameName(frameNameOf(kind, 1));
    if (!veg) return nullptr;
    veg->kind = kind;
    veg->description = descriptionOf(kind);
    return veg;
}

// Appends without clearing the list. A frame missing from the cache is skipped, so the list can
// end up shorter than kFramesPerKind.
void VegetableSprite::framesOf(int kind, SpriteFrameList& list) {
    if (!isKind(kind)) return;
    // The atlas's own frames: every vegetable of a kind shares them.
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (int i = 1; i <= kFramesPerKind; ++i) {
        if (eng::SpriteFrame* f = cache->getSpriteFrameByName(frameNameOf(kind, i))) {
            list.emplace_back(f);
        }
    }
}

void VegetableSprite::setArray(int forKind) {
    // framesOf only appends, so without this a second call would mix the frames of two kinds.
    // Neither the kind field nor frameIndex is changed here.
    frames.clear();
    framesOf(forKind, frames);
    // The flying frames run on their own timer, not the per-frame update, so they keep
    // their pace whatever the movement actions and the frame rate do.
    schedule([this](float dt) { update(dt); }, kFrameTimerKey, kFrameInterval);
}

void VegetableSprite::playFrame() {
    if (frames.empty()) return;
    // setArray may have put in a shorter list since the last step, leaving the index past its end.
    if (frameIndex < 0 || frameIndex >= static_cast<int>(frames.size())) frameIndex = 0;
    setDisplayFrame(frames[static_cast<std::size_t>(frameIndex)].get());
    // Advances after showing: with four frames, index 3 is shown and the next one is 0.
    frameIndex = (frameIndex + 1) % static_cast<int>(frames.size());
}

// Each call moves one whole frame on whatever the elapsed time, so the pace comes solely from how
// often the timer calls it.
void VegetableSprite::update(float /*dt*/) {
    playFrame();
}

// A strip as wide as the sprite, centred on its x, reaching from its y up by a quarter of its
// height. A size of 80 by 100 at (200, 300) gives x 160, y 300, width 80, height 25. The content
// size leaves out any scale set on the sprite.
eng::Rect VegetableSprite::footRect() const {
    const eng::Size& s = getContentSize();
    const eng::Vec2& p = getPosition();
    return eng::Rect(p.x - s.width * 0.5f, p.y, s.width, s.height * 0.25f);
}

bool VegetableSprite::OverLap(const GangPlankSprite* board) const {
    if (!board) return false;
    return footRect().intersectsRect(board->getRect());
}

// Stretches the trail to the vegetable's width and half its height. For a vegetable of 60 by 80
// and a trail picture of 30 by 20, both scales are 2.
void VegetableSprite::placeTrail(eng::Sprite* trail) const {
    const eng::Size& mine = getContentSize();
    const eng::Size& its = trail->getContentSize();
    trail->setPosition(getPositionX(), getPositionY() + mine.height * 0.5f);
    // An empty picture would mean dividing by zero, so its scale is left alone.
    if (its.width > 0.f && its.height > 0.f) {
        trail->setScaleX(mine.width / its.width);
        trail->setScaleY(mine.height * 0.5f / its.height);
    }
    trail->setColor(eng::Color3B{255, 255, 255});
    trail->setOpacity(static_cast<uint8_t>(kTrailOpacity));
    trail->setTag(kTrailTag);
}

void VegetableSprite::getMotion(eng::Node* target, eng::SpriteBatchNode* batchNode,
                                NodeCallback callback) {
    // The lambda holds a bare pointer to this sprite, so it may run only while the sprite is
    // alive.
    leaveTrail(batchNode, target, std::move(callback), [this](eng::Sprite* t) { placeTrail(t); });
}
