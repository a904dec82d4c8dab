// Easing wrappers: run an interval action with its progress bent by a curve.
#pragma once

#include "engine/Action.h"

namespace eng {

class ActionEase : public ActionInterval {
  public:
    bool init(ActionInterval* inner);
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void cancel() override;
    ActionInterval* getInnerAction() const { return inner_; }

  protected:
    ActionInterval* inner_ = nullptr;  // retained
};

// Fast start, gentle stop: progress sin(t * pi / 2).
class EaseSineOut : public ActionEase {
  public:
    static EaseSineOut* create(ActionInterval* inner);
    void update(float t) override;
};

}  // namespace eng
