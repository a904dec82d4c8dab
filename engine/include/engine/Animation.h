// Frame animation: an Animation is a list of sprite frames shown for `delayPerUnit` seconds
// each; Animate plays it on a Sprite (once per loop), and when restoreOriginalFrame is set
// puts back the frame the sprite showed before.
#pragma once

#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"

namespace eng {

class SpriteFrame;

class Animation : public Ref {
  public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);
    bool init() { return init({}, 0.f, 1); }
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);  // null frames are logged and skipped
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    void setDelayPerUnit(float d) { delayPerUnit_ = d; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool on) { restoreOriginalFrame_ = on; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // Frames x delay x loops.
    float getDuration() const;

  private:
    std::vector<SpriteFrame*> frames_;  // retained
    float delayPerUnit_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Runs on a Sprite; on any other node it does nothing (logged once at start).
class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_; }

  protected:
    Animation* animation_ = nullptr;        // retained
    SpriteFrame* originalFrame_ = nullptr;  // retained while running
    int shownIndex_ = -1;
};

}  // namespace eng
