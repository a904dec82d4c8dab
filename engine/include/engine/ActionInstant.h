// The instant actions: show, hide, place, callbacks and removing the node from its parent.
#pragma once

#include <functional>

#include "engine/Action.h"
#include "engine/Types.h"

namespace eng {

class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;
};

class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    void update(float t) override;

  protected:
    Vec2 position_;
};

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> callback);
    void update(float t) override;

  protected:
    std::function<void()> callback_;
};

// Calls back with the node the action runs on.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    void update(float t) override;

  protected:
    std::function<void(Node*)> callback_;
};

class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

  protected:
    bool cleanup_ = true;
};

}  // namespace eng
