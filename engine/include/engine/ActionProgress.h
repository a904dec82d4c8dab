// Progress actions: drive a ProgressTimer's percentage (0 to 100) over time.
#pragma once

#include "engine/Action.h"

namespace eng {

class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool init(float duration, float fromPercentage, float toPercentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float from_ = 0.f;
    float to_ = 100.f;
};

// From the timer's percentage when it starts (a finished timer at 100 starts from 0).
class ProgressTo : public ProgressFromTo {
  public:
    static ProgressTo* create(float duration, float toPercentage);
    void startWithTarget(Node* target) override;
};

}  // namespace eng
