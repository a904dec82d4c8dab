// Frame animation: the frame list and the action that shows it on a sprite.
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace eng {

// Keeps a retained list of frames with a delay and a loop count, and plays it on a sprite. The
// action copies the total duration once, in init(). Starting it forgets the last shown index and
// may retain the sprite's current frame, update() turns progress into a frame index, and stop()
// puts the retained frame back.
Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    delayPerUnit_ = delayPerUnit;
    loops_ = loops;
    for (SpriteFrame* f : frames) addSpriteFrame(f);
    return true;
}

Animation::~Animation() {
    for (SpriteFrame* f : frames_) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        ENG_LOG("Animation: skipping a missing frame");
        return;
    }
    frame->retain();
    frames_.push_back(frame);
}

float Animation::getDuration() const {
    // Covers all loops: 4 frames at 0.1 with 2 loops last 0.8. No frames or zero loops give 0.
    return static_cast<float>(frames_.size()) * delayPerUnit_ * static_cast<float>(loops_);
}

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        ENG_ASSERT(false, "Animate: the animation must be given");
        return false;
    }
    animation_ = animation;
    animation_->retain();
    initWithDuration(animation->getDuration());
    return true;
}

Animate::~Animate() {
    // Null when init() refused a missing animation.
    if (animation_) animation_->release();
    if (originalFrame_) originalFrame_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update() of each run sets its frame even if the previous
    // run ended on the same one.
    shownIndex_ = -1;
    // A frame still held from an earlier start is released here, or its reference would be lost
    // when the pointer is overwritten.
    if (originalFrame_) {
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        ENG_LOG("Animate: the target is not a sprite; nothing to animate");
        return;
    }
    if (animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite->displayFrame();
        if (originalFrame_) originalFrame_->retain();
    }
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    // Frame k shows from k x delay on; the last one stays up at the end.
    std::size_t n = frames.size();
    std::size_t units = n * std::max(1u, animation_->getLoops());
    // With 4 frames and 2 loops there are 8 units: t = 0.6 gives unit 4, which is frame 0 of the
    // second pass. At t = 1 the floor gives 8, and the clamp to 7 keeps frame 3 instead of
    // wrapping to frame 0.
    std::size_t unit = std::min(units - 1, static_cast<std::size_t>(std::floor(t * units)));
    int index = static_cast<int>(unit % n);
    if (index == shownIndex_) return;
    shownIndex_ = index;
    sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)]);
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
        if (animation_->getRestoreOriginalFrame() && originalFrame_)
            sprite->setDisplayFrame(originalFrame_);
    }
    if (originalFrame_) {
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    ActionInterval::stop();
}

}  // namespace eng
