// numProcess: the digit-sprite number display (see header).
#include "numProcess.h"

#include <cstdio>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

// Turns a whole number into a row of digit sprites inside a batch node, either a given one or one
// made here from an image file. setNum picks a frame for each digit, reuses the sprites made for
// earlier values and ends in setPos, which places the digits in use and hides the spares. Position
// and anchor are kept between calls, so a new value or alignment is laid out at the same spot.
// setPos moves the digit sprites, not this node.
numProcess* numProcess::create(eng::SpriteBatchNode* batchNode, const std::string& prefix) {
    return eng::createAutoreleased<numProcess>(batchNode, prefix);
}

numProcess* numProcess::create(const std::string& file, const std::string& prefix) {
    return eng::createAutoreleased<numProcess>(file, prefix);
}

bool numProcess::init(eng::SpriteBatchNode* batch, const std::string& prefix) {
    if (!eng::Node::init()) return false;
    if (!batch) {
        ENG_LOG("numProcess::init: no batch node for the digits \"%s\"", prefix.c_str());
        return false;
    }
    for (int d = 0; d < 10; ++d)
        frameNames[static_cast<std::size_t>(d)] = prefix + std::to_string(d) + ".png";
    digitSprites.clear();
    position = eng::Vec2(0.f, 0.f);
    anchor = eng::Vec2(0.5f, 0.5f);
    numSize = eng::Size(0.f, 0.f);
    // Set before setNum, which returns at once while there is no batch node. Position and anchor
    // are reset first too, because setNum lays the digits out from them.
    batchNode = batch;
    setNum(0);
    return true;
}

// The new batch node becomes a child so that it lives as long as the display; the other init then
// uses it like a given one.
bool numProcess::init(const std::string& file, const std::string& prefix) {
    if (!eng::Node::init()) return false;
    eng::SpriteBatchNode* own = eng::SpriteBatchNode::create(file, kOwnBatchCapacity);
    if (!own) return false;
    addChild(own);
    return init(own, prefix);
}

void numProcess::setNum(long long value) {
    if (!batchNode) return;
    if (value < 0) value = 0;
    shown = value;
    numSize.width = 0.f;
    digitCount = 0;
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    // Digits from the ones upward; (value / p) % 10 is the digit at p, and the number ends
    // at the digit above which nothing is left. Working on value / p never forms 10 * p
    // beyond the value, so large values cannot overflow.
    for (long long p = 1;; p *= 10) {
        const long long rest = value / p;
        const std::string& name = frameNames[static_cast<std::size_t>(rest % 10)];
        eng::Sprite* sprite = nullptr;
        if (digitCount < static_cast<int>(digitSprites.size())) {
            sprite = digitSprites[static_cast<std::size_t>(digitCount)].get();
            // After deleteNum (or a caller's clean-up) the digit is out of the batch; a new
            // value puts it back so that it shows.
            if (!sprite->getParent()) batchNode->addChild(sprite);
            if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) {
                sprite->setDisplayFrame(frame);
            }
        } else {
            sprite = eng::Sprite::createWithSpriteFrameName(name);
            if (!sprite) break;  // missing digit frame: logged by the cache; show what we have
            batchNode->addChild(sprite);
            digitSprites.emplace_back(sprite);
        }
        numSize.width += sprite->getContentSize().width;
        numSize.height = sprite->getContentSize().height;
        ++digitCount;
        // For 305 the passes see rest 305, 30 and 3 and show 5, 0 and 3; then 3 / 10 is 0 and the
        // loop ends. The test comes after the drawing, so 0 still shows one digit.
        if (rest / 10 == 0) break;
    }
    setPos(position);
}

void numProcess::setPos(const eng::Vec2& point) {
    position = point;
    const float w = numSize.width;
    const int n = digitCount;
    const float s = n > 0 ? w / static_cast<float>(n) : 0.f;
    // x0 is the place of the ones digit; each higher digit stands one average width s further
    // left. Three digits of width 20 centred on 100 give w = 60, s = 20 and x0 = 0.5 * 40 + 100 =
    // 120, so they stand at 120, 100 and 80.
    const float x0 = (1.f - anchor.x) * (w - s) + position.x;
    for (std::size_t i = 0; i < digitSprites.size(); ++i) {
        eng::Sprite* sprite = digitSprites[i].get();
        if (static_cast<int>(i) < n) {
            sprite->setVisible(true);
            sprite->setAnchorPoint(anchor);
            sprite->setPosition(x0 - static_cast<float>(i) * s, position.y);
        } else {
            sprite->setVisible(false);
        }
    }
}

void numProcess::setAnchPos(const eng::Vec2& point) {
    anchor = point;
    setPos(position);
}

// Lasts only until the next layout: setPos sets the visibility of each digit anew, and setNum and
// setAnchPos both end there.
void numProcess::set_Visible(bool visible) {
    for (auto& sprite : digitSprites) sprite->setVisible(visible);
}

// Reaches only the sprites made so far and leaves numSize, and with it the spacing, as it was.
void numProcess::set_Scale(float scale) {
    for (auto& sprite : digitSprites) sprite->setScale(scale);
}

void numProcess::run_Action(const std::function<eng::Action*()>& make) {
    if (!make) {
        ENG_ASSERT(false, "Argument must be non-nil");
        return;
    }
    for (auto& sprite : digitSprites) {
        eng::Action* action = make();
        if (!action) {
            ENG_ASSERT(false, "Argument must be non-nil");
            // Digits before this one have already started their actions and keep them.
            return;
        }
        sprite->runAction(action);
    }
}

void numProcess::deleteNum() {
    if (!batchNode) return;
    for (auto& sprite : digitSprites) {
        // A digit already taken out elsewhere is skipped. The list still holds the sprites, so
        // setNum can put them back.
        if (sprite->getParent() == batchNode) batchNode->removeChild(sprite.get(), true);
    }
}
